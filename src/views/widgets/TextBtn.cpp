/*
 * Paints its label itself in a colour and size chosen from two flags, active and focused;
 * setActive() and setFocused() change a flag and call restyle(), which updates the layout and
 * repaints. Entering with the mouse emits hovered().
 */
#include "views/widgets/TextBtn.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TextBtn::TextBtn(const QString &label, QWidget *parent) : KeyPassButton(parent)
{
    setText(label);
    // The app bar moves the keyboard's choice over its entries; an entry takes no focus itself.
    setFocusPolicy(Qt::NoFocus);
    // The 10-pixel side margins count in sizeHint() and bound the painted text.
    setContentsMargins(10, 0, 10, 0);
    setCursor(Qt::PointingHandCursor);
    restyle();
}

void TextBtn::setActive(bool active)
{
    if (m_active != active) {
        m_active = active;
        restyle();
    }
}

void TextBtn::setFocused(bool focused)
{
    if (m_focused != focused) {
        m_focused = focused;
        restyle();
    }
}

QColor TextBtn::textColour() const
{
    if (m_active)
        return AppColors::kAmber;
    // Active wins over focused.
    return m_focused ? QColor(Qt::white) : AppColors::white(54);
}

QFont TextBtn::textFont() const
{
    return AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(textSize()).font();
}

QSize TextBtn::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Measured at the current text size, so gaining focus (18 to 20) makes the button larger.
    return QFontMetrics(textFont()).size(Qt::TextSingleLine, text()) +
           QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TextBtn::minimumSizeHint() const
{
    // The layout may not squeeze it below its text.
    return sizeHint();
}

void TextBtn::restyle()
{
    // updateGeometry() is needed because the size hint changes with focus.
    updateGeometry();
    update();
}

void TextBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(textFont());
    painter.setPen(textColour());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void TextBtn::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    emit hovered();
}
