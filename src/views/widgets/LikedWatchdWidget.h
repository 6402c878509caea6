#pragma once

#include <QWidget>

class QPainter;

// The watched (eye, left) and liked (star, right) marks of a content tile. A mark is amber when
// its flag is set and transparent otherwise, so both always keep their place.
class LikedWatchdWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMarkSize = 20;

    LikedWatchdWidget(bool liked, bool watched, QWidget *parent = nullptr);
    void setFlags(bool liked, bool watched);
    bool liked() const { return m_liked; }
    bool watched() const { return m_watched; }
    QSize sizeHint() const override { return {kMarkSize * 3, kMarkSize}; }

    // For delegates that draw the marks without a widget.
    static void paintMarks(QPainter &painter, const QRect &rect, bool liked, bool watched);
    static void paintStar(QPainter &painter, const QRectF &box, const QColor &colour);
    static void paintEye(QPainter &painter, const QRectF &box, const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_liked;
    bool m_watched;
};
