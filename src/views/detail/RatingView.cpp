/*
 * Paints a read-only five-star rating followed by its value as text, and converts a ten-point text
 * rating or a value into each star's fill. setValue clamps the value to 0..5. For each star, paint
 * asks starFill how full it is, draws the empty star unless it is full, then clips the amber fill
 * to the filled part.
 */
#include "views/detail/RatingView.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// A five-pointed star across the box's width, with inner points at 45% of the outer radius,
// shifted down by 5% of that radius.
QPainterPath starPath(const QRectF &box)
{
    QPainterPath path;
    const QPointF centre = box.center();
    const qreal outer = box.width() / 2.0;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle),
                            centre.y() + radius * std::sin(angle) + outer * 0.05);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

AppFonts::TextStyle valueStyle(const QColor &colour)
{
    // Title-medium text at 16 pixels; the constructor sets it as the widget font, so sizeHint
    // measures with it too.
    AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(16);
    style.colour = colour;
    return style;
}

} // namespace

RatingView::RatingView(QColor emptyColour, bool emptyOutline, QColor textColour, QWidget *parent)
    : QWidget(parent), m_emptyColour(emptyColour), m_emptyOutline(emptyOutline), m_textColour(textColour)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(valueStyle(m_textColour).font());
}

double RatingView::fromTenScale(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // For example "7.4" gives 3.7, "12" gives 5 and "-3" gives 0.
    return std::clamp(value, 0.0, 10.0) / 2.0;
}

double RatingView::starFill(double value, int star)
{
    // Half-star steps, to the nearest half.
    const double halves = std::round(std::clamp(value, 0.0, 5.0) * 2.0);
    // left counts the halves still left for this star. A value of 3.7 rounds to 7 halves: stars 0
    // to 2 have 7, 5 and 3 left and are full, star 3 has 1 and is half full, and star 4 has -1 and
    // is empty.
    const double left = halves - 2.0 * star;
    return left >= 2 ? 1.0 : left >= 1 ? 0.5 : 0.0;
}

void RatingView::setValue(double value)
{
    m_value = std::clamp(value, 0.0, 5.0);
    update();
}

QSize RatingView::sizeHint() const
{
    // Five stars with four gaps (5×20 + 4×5 = 120), then a 10-pixel gap and room for "0.0" plus 4.
    // The value never exceeds 5, so its text is always three characters.
    const int stars = 5 * kStarSize + 4 * kSpacing;
    return {stars + 10 + fontMetrics().horizontalAdvance(QStringLiteral("0.0")) + 4, kStarSize + 4};
}

void RatingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal top = (height() - kStarSize) / 2.0;
    for (int i = 0; i < 5; ++i) {
        const QRectF box(i * (kStarSize + kSpacing), top, kStarSize, kStarSize);
        const QPainterPath star = starPath(box);
        const double fill = starFill(m_value, i);
        if (m_emptyOutline) {
            painter.setPen(QPen(m_emptyColour, 1.5));
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_emptyColour);
        }
        // A full star skips the empty shape, so no outline shows around it.
        if (fill < 1.0)
            painter.drawPath(star);
        if (fill > 0) {
            painter.save();
            // A fill of 0.5 clips to the left half of the box, so amber covers the star's left
            // side only.
            painter.setClipRect(QRectF(box.left(), box.top(), box.width() * fill, box.height()));
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::kAmber);
            painter.drawPath(star);
            painter.restore();
        }
    }
    painter.setPen(m_textColour);
    painter.setFont(font());
    // The text starts after the stars and the same 10-pixel gap that sizeHint reserves.
    const int x = 5 * kStarSize + 4 * kSpacing + 10;
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
