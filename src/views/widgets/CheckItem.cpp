/*
 * Paints a full-width checkable row by hand: a translucent white fill that brightens while the
 * owner marks it focused or the mouse is over it, a one-pixel border in the given colour when
 * checked, a check box image at the right and the title before it. Hover state comes from the
 * enter and leave events, and entering also emits hovered.
 */
#include "views/widgets/CheckItem.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kMarginX = 5;
constexpr int kMarginY = 3;
constexpr int kPaddingX = 20;
constexpr int kRowHeight = 50;
constexpr int kBoxSide = 24;
} // namespace

CheckItem::CheckItem(const QString &title, const QColor &checkedBorderColour, QWidget *parent)
    : KeyPassButton(parent), m_checkedBorder(checkedBorderColour)
{
    setText(title);
    setCheckable(true);
    // The list it stands in moves the keyboard's choice; the row itself takes no focus.
    setFocusPolicy(Qt::NoFocus);
    // The fixed height is the row plus the margins that paintEvent insets on both sides: 50 + 2 ×
    // 3 = 56, the same height sizeHint gives.
    setFixedHeight(kRowHeight + 2 * kMarginY);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void CheckItem::setFocused(bool focused)
{
    m_focused = focused;
    update();
}

QColor CheckItem::currentFill() const
{
    // The fill is stronger, 24 instead of 10, while either focused or hovered.
    return AppColors::white(m_focused || m_hovered ? 24 : 10);
}

void CheckItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(rect()).adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY);
    p.setBrush(currentFill());
    p.setPen(isChecked() ? QPen(m_checkedBorder, 1) : Qt::NoPen);
    // Inset by half a pixel so the one-pixel border lies on whole pixels inside the row instead of
    // straddling its edge.
    p.drawRect(row.adjusted(0.5, 0.5, -0.5, -0.5));

    const QRectF inner = row.adjusted(kPaddingX, 0, -kPaddingX, 0);
    // The box sits at the right end of the padded area, centred in height: for a 56-high widget
    // the row spans y 3 to 53, so the box top is 28 − 12 = 16.
    const QRectF box(inner.right() - kBoxSide, inner.center().y() - kBoxSide / 2.0, kBoxSide, kBoxSide);
    const QPixmap icon = isChecked() ? AssetImages::scaledToWidth(QStringLiteral("check_box.png"), kBoxSide,
                                                                  AppColors::kBlueAccent, devicePixelRatioF())
                                     : AssetImages::scaledToWidth(QStringLiteral("check_box_blank.png"), kBoxSide,
                                                                  Qt::white, devicePixelRatioF());
    p.drawPixmap(box.topLeft(), icon);

    const AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge);
    p.setFont(style.font());
    p.setPen(style.colour);
    // The title runs from the left padding to 20 pixels short of the box and is elided with an
    // ellipsis when longer.
    const QRectF title(inner.left(), inner.top(), box.left() - 20 - inner.left(), inner.height());
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(style.font()).elidedText(text(), Qt::ElideRight, title.width()));
}

void CheckItem::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
    // Only entering emits; leaving just clears the hover fill.
    emit hovered();
}

void CheckItem::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}
