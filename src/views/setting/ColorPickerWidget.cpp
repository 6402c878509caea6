/*
 * Paints and edits a colour held as four fractions (hue, saturation, value, alpha) in members, and
 * builds a QColor from them only in colour(). A mouse press picks the part being dragged by
 * hit-testing the three stacked rectangles. Press, move and release all go through track, which
 * turns the position into a fraction in 0..1, repaints and emits colourChanged. Moves that follow
 * a press outside every part leave the colour alone, because the dragged part is then None.
 */
#include "views/setting/ColorPickerWidget.h"

#include "views/setting/SettingControls.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ColorPickerWidget::ColorPickerWidget(const QColor &start, QWidget *parent) : QWidget(parent)
{
    const QColor hsv = start.toHsv();
    // Grey, white and black report a hue of -1, which is read as 0 (red).
    m_hue = qMax<qreal>(0, hsv.hsvHueF());
    m_saturation = hsv.hsvSaturationF();
    m_value = hsv.valueF();
    m_alpha = hsv.alphaF();
    setFixedSize(sizeHint());
    setCursor(Qt::CrossCursor);
}

QSize ColorPickerWidget::sizeHint() const
{
    // With the constants this is 400 wide and 280 + 2 × (14 + 22) = 352 high.
    return {kWidth, kAreaHeight + 2 * (kGap + kSliderHeight)};
}

QColor ColorPickerWidget::colour() const
{
    return QColor::fromHsvF(float(m_hue), float(m_saturation), float(m_value), float(m_alpha));
}

QRect ColorPickerWidget::areaRect() const
{
    return {0, 0, kWidth, kAreaHeight};
}

QRect ColorPickerWidget::hueRect() const
{
    return {0, kAreaHeight + kGap, kWidth, kSliderHeight};
}

QRect ColorPickerWidget::alphaRect() const
{
    return {0, kAreaHeight + 2 * kGap + kSliderHeight, kWidth, kSliderHeight};
}

void ColorPickerWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = areaRect();
    // Saturation grows to the right, value to the top.
    QLinearGradient saturation(area.topLeft(), area.topRight());
    saturation.setColorAt(0, Qt::white);
    saturation.setColorAt(1, QColor::fromHsvF(float(m_hue), 1, 1));
    p.fillRect(area, saturation);
    QLinearGradient value(area.topLeft(), area.bottomLeft());
    // Runs from transparent at the top to black at the bottom, laid over the saturation gradient,
    // so the top edge keeps full value.
    value.setColorAt(0, QColor(0, 0, 0, 0));
    value.setColorAt(1, Qt::black);
    p.fillRect(area, value);
    const QPointF mark(area.left() + m_saturation * area.width(), area.top() + (1 - m_value) * area.height());
    // Black on the bright upper half and white on the dark lower half, so the ring stays visible.
    p.setPen(QPen(m_value > 0.5 ? Qt::black : Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark, 7, 7);

    const QRectF hue = hueRect();
    QLinearGradient hues(hue.topLeft(), hue.topRight());
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(float(qMin(i / 6.0, 0.9999)), 1, 1));
    p.setPen(Qt::NoPen);
    p.setBrush(hues);
    p.drawRoundedRect(hue, hue.height() / 2, hue.height() / 2);

    const QRectF alpha = alphaRect();
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(alpha, alpha.height() / 2, alpha.height() / 2);
    p.setClipPath(clip);
    SettingControls::paintChequer(p, alpha);
    QColor opaque = colour();
    // The opacity bar runs from the current colour fully clear on the left to fully opaque on the
    // right, over a chequer that shows through.
    opaque.setAlphaF(1);
    QColor clear = opaque;
    clear.setAlphaF(0);
    QLinearGradient alphas(alpha.topLeft(), alpha.topRight());
    alphas.setColorAt(0, clear);
    alphas.setColorAt(1, opaque);
    p.fillRect(alpha, alphas);
    p.restore();

    // The knobs of the two sliders.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    const qreal r = kSliderHeight / 2.0;
    // Knob centres run from r to width - r, the span that track maps. Hue 0.5 therefore sits at 11
    // + 0.5 × 378 = 200.
    p.drawEllipse(QPointF(hue.left() + r + m_hue * (hue.width() - 2 * r), hue.center().y()), r - 2, r - 2);
    p.drawEllipse(QPointF(alpha.left() + r + m_alpha * (alpha.width() - 2 * r), alpha.center().y()), r - 2, r - 2);
}

void ColorPickerWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_dragging = areaRect().contains(pos)    ? Part::Area
                 : hueRect().contains(pos)   ? Part::Hue
                 : alphaRect().contains(pos) ? Part::Alpha
                                             : Part::None;
    track(pos);
}

void ColorPickerWidget::mouseMoveEvent(QMouseEvent *event)
{
    track(event->position().toPoint());
}

void ColorPickerWidget::mouseReleaseEvent(QMouseEvent *event)
{
    track(event->position().toPoint());
    m_dragging = Part::None;
}

void ColorPickerWidget::track(const QPoint &pos)
{
    const auto fraction = [](int v, int from, int length) { return qBound<qreal>(0, qreal(v - from) / length, 1); };
    const qreal r = kSliderHeight / 2.0;
    switch (m_dragging) {
    case Part::None:
        return;
    case Part::Area:
        // The area maps x 0..399 to saturation and y 0..279 to value, upside down. For example, x
        // 133 gives about 0.33, and y 0 gives value 1.
        m_saturation = fraction(pos.x(), 0, kWidth - 1);
        m_value = 1 - fraction(pos.y(), 0, kAreaHeight - 1);
        break;
    case Part::Hue:
        // The sliders map the span inside the knob radius: x 200 gives (200 - 11) / 378 = 0.5.
        // Positions beyond either end clamp to 0 or 1.
        m_hue = qMin<qreal>(fraction(pos.x(), int(r), int(kWidth - 2 * r)), 0.9999);
        break;
    case Part::Alpha:
        m_alpha = fraction(pos.x(), int(r), int(kWidth - 2 * r));
        break;
    }
    update();
    emit colourChanged(colour());
}
