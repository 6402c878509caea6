#pragma once

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class ImageCache;

// A picture from the network, cropped to fill the widget. The placeholder shows while it loads
// and stays when it cannot be had (the error image defaults to the placeholder).
class NetworkImage final : public QWidget {
    Q_OBJECT
public:
    enum class State { Empty, Loading, Loaded, Failed };

    // Without a cache the placeholder stays.
    explicit NetworkImage(QWidget *parent = nullptr, ImageCache *cache = nullptr);
    void setCache(ImageCache *cache);
    void setUrl(const QUrl &url);
    QUrl url() const { return m_url; }
    // Asset file names shown by ContentDefaultImage while loading and on failure.
    void setPlaceholder(const QString &imageName, int padding = 0);
    void setErrorImage(const QString &imageName, int padding = 0);
    State state() const { return m_state; }
    QImage image() const { return m_image; }

signals:
    void stateChanged(NetworkImage::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(State state);
    QPointer<ImageCache> m_cache;
    QUrl m_url;
    QImage m_image;
    State m_state = State::Empty;
    QString m_placeholder = QStringLiteral("logo.png");
    int m_placeholderPadding = 0;
    QString m_error;
    int m_errorPadding = 0;
    int m_generation = 0;
};
