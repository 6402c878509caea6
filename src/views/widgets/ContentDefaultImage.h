#pragma once

#include <QWidget>

// The placeholder for a missing poster or logo: a dark grey box with an asset image inside the
// padding, scaled to fit.
class ContentDefaultImage final : public QWidget {
    Q_OBJECT
public:
    explicit ContentDefaultImage(const QString &imageName = QStringLiteral("logo.png"), int padding = 0,
                                 QWidget *parent = nullptr);
    QString imageName() const { return m_imageName; }
    int padding() const { return m_padding; }
    // Paints the placeholder into any rectangle; list delegates use this without a widget.
    static void paint(QPainter &painter, const QRectF &rect, const QString &imageName = QStringLiteral("logo.png"),
                      int padding = 0);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    int m_padding;
};
