#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

// A poster with curved corners and a soft shadow; the default content image shows while it loads
// and when it cannot be had. The shadow is drawn inside the widget's margin.
class ImageCache;

class PosterCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShadow = 8;
    static constexpr int kRadius = 10;

    // Without a cache the card stays empty.
    explicit PosterCard(ImageCache *cache, QWidget *parent = nullptr);

    // The card's own size (the widget is kShadow larger on every side).
    void setCardSize(QSize size);
    QSize cardSize() const { return m_cardSize; }
    QRect cardRect() const { return QRect(QPoint(kShadow, kShadow), m_cardSize); }
    void setUrl(const QString &url);
    QString url() const { return m_url; }
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();

    QPointer<ImageCache> m_cache;
    QSize m_cardSize{240, 350};
    QString m_url;
    QImage m_image;
    int m_generation = 0;
};
