#include "views/widgets/TextBtn.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QMouseEvent>

TextBtn::TextBtn(const QString &label, QWidget *parent) : QLabel(label, parent)
{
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
    return m_focused ? QColor(Qt::white) : AppColors::white(54);
}

void TextBtn::restyle()
{
    const AppFonts::TextStyle style =
        AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(textSize()).withColour(textColour());
    setFont(style.font());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, style.colour);
    setPalette(pal);
}

void TextBtn::enterEvent(QEnterEvent *)
{
    emit hovered();
}

void TextBtn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
