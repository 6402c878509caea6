#include "views/widgets/IconBtn.h"

#include "views/theme/AppColors.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/BoxShadow.h"

#include <QMouseEvent>
#include <QPainter>

IconBtn::IconBtn(Options options, QWidget *parent) : QWidget(parent), m_options(std::move(options))
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    m_animation.setDuration(kAnimationMs);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
}

QSize IconBtn::sizeHint() const
{
    return QSize(qRound(m_options.width + m_options.inset), qRound(m_options.height + m_options.inset));
}

void IconBtn::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    m_animation.stop();
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(focused ? 1.0 : 0.0);
    m_animation.start();
    update();
}

QRectF IconBtn::tileRect() const
{
    const qreal inset = m_options.inset * (1 - m_progress);
    return QRectF(rect()).adjusted(inset, inset, -inset, -inset);
}

qreal IconBtn::iconWidth() const
{
    return m_options.iconSize + 5 * m_progress;
}

QColor IconBtn::currentFill() const
{
    return m_focused ? AppColors::kFocusRed : m_options.fill;
}

QColor IconBtn::currentBorder() const
{
    return m_focused ? m_options.focusedBorderColour : m_options.borderColour;
}

void IconBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile = tileRect();
    if (m_options.shadow)
        paintBoxShadows(p, tile, m_options.radius, setBoxShadow(m_options.shadowDistance, AppColors::white(12)));
    p.setBrush(currentFill());
    if (m_options.borderWidth > 0 && currentBorder().alpha() > 0)
        p.setPen(QPen(currentBorder(), m_options.borderWidth));
    else
        p.setPen(Qt::NoPen);
    const qreal half = m_options.borderWidth / 2;
    p.drawRoundedRect(tile.adjusted(half, half, -half, -half), m_options.radius, m_options.radius);

    const QRectF inner = tile.adjusted(m_options.padding, m_options.padding, -m_options.padding, -m_options.padding);
    const qreal iconW = iconWidth();
    const QPixmap icon = AssetImages::scaledToWidth(m_options.icon, qRound(iconW), Qt::white, devicePixelRatioF());
    const qreal iconH = icon.isNull() ? iconW : icon.height() / icon.devicePixelRatio();
    const QFont font = m_options.titleStyle.font();
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(m_options.titleStyle.colour);
    if (m_options.direction == Direction::Horizontal) {
        const QPointF iconAt(inner.left(), inner.center().y() - iconH / 2);
        p.drawPixmap(iconAt, icon);
        const QRectF text(inner.left() + iconW + m_options.gap, inner.top(), inner.width() - iconW - m_options.gap,
                          inner.height());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(m_options.title, Qt::ElideRight, text.width()));
    } else {
        const qreal block = iconH + m_options.gap + fm.height();
        const qreal top = inner.center().y() - block / 2;
        p.drawPixmap(QPointF(inner.center().x() - iconW / 2, top), icon);
        const QRectF text(inner.left(), top + iconH + m_options.gap, inner.width(), fm.height());
        p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter,
                   fm.elidedText(m_options.title, Qt::ElideRight, text.width()));
    }
}

void IconBtn::enterEvent(QEnterEvent *)
{
    emit hovered();
}

void IconBtn::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void IconBtn::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}
