/*
 * Paints and drives a filled button sized from its options plus a 10-pixel margin. The face is the
 * widget rectangle shrunk by the inset, and it grows back to the full rectangle while hovered or
 * highlighted. Enter and leave events set the hover flag, focus events set the highlight, and each
 * change forces a repaint. paintEvent draws the shadow, the face and, while highlighted, an
 * outline, then centres the optional icon and the label on the face.
 */
#include "views/widgets/NormalBtn.h"

#include "views/theme/AppColors.h"
#include "views/widgets/AssetImages.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

NormalBtn::NormalBtn(Options options, QWidget *parent) : KeyPassButton(parent), m_options(std::move(options))
{
    setText(m_options.label);
    // Only where its owner gives it a focus policy does it take the keyboard.
    setFocusPolicy(Qt::NoFocus);
    // The size is fixed to sizeHint, so the widget is width+10 by height+10: options of 150 by 40
    // give 160 by 50.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QRectF NormalBtn::faceRect() const
{
    // With inset 3 on a 160 by 50 widget, the face is 154 by 44 at (3,3). Under the mouse or while
    // highlighted it is the whole 160 by 50.
    const qreal inset = m_hovered || m_highlighted ? 0 : m_options.inset;
    return QRectF(rect()).adjusted(inset, inset, -inset, -inset);
}

void NormalBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = faceRect();
    if (m_options.shadowDistance != 0)
        paintBoxShadows(p, face, m_options.radius, setBoxShadow(m_options.shadowDistance, m_options.shadowLight));
    p.setPen(m_highlighted ? QPen(Qt::white, 1.5) : QPen(Qt::NoPen));
    p.setBrush(m_options.fill);
    // The outline pen is 1.5 wide and centred on the path, so shrinking the face by half of it,
    // 0.75, keeps the stroke inside the face.
    p.drawRoundedRect(m_highlighted ? face.adjusted(0.75, 0.75, -0.75, -0.75) : face, m_options.radius,
                      m_options.radius);

    const AppFonts::TextStyle style =
        m_options.labelStyle.value_or(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(15));
    const QFont font = style.font();
    const QFontMetricsF fm(font);
    const qreal textWidth = fm.horizontalAdvance(m_options.label);
    const qreal iconSide = m_options.icon.isEmpty() ? 0 : fm.height();
    const qreal gap = m_options.icon.isEmpty() ? 0 : 10;
    // The icon is a square as tall as the font and sits 10 before the label. The group is clamped
    // to the face width and centred: a 60-wide label on a 154-wide face starts 30 left of the
    // centre.
    const qreal total = qMin(face.width(), iconSide + gap + textWidth);
    qreal x = face.center().x() - total / 2;
    if (!m_options.icon.isEmpty()) {
        const QPixmap icon =
            AssetImages::scaledToWidth(m_options.icon, qRound(iconSide), style.colour, devicePixelRatioF());
        p.drawPixmap(QPointF(x, face.center().y() - iconSide / 2), icon);
        x += iconSide + gap;
    }
    p.setFont(font);
    p.setPen(style.colour);
    const QRectF textRect(x, face.top(), face.right() - x, face.height());
    // The text rectangle runs from the label start to the face's right edge, so a label too long
    // for it ends in an ellipsis instead of spilling past the face.
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(m_options.label, Qt::ElideRight, textRect.width()));
}

void NormalBtn::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void NormalBtn::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    setHighlighted(true);
}

void NormalBtn::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    setHighlighted(false);
}

void NormalBtn::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat()) {
        click();
        return;
    }
    // Other keys, and auto-repeats of these, are ignored, so the event goes on to the parent
    // widget.
    event->ignore();
}

void NormalBtn::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    // The face size depends on m_hovered, so both enter and leave must repaint.
    update();
}

void NormalBtn::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

NormalBtn::Options dialogButtonOptions(const QString &label, int width, const QColor &fill)
{
    // Fields not set here keep the defaults of Options, the empty icon among them.
    NormalBtn::Options o;
    o.label = label;
    o.width = width;
    o.height = 40;
    o.radius = 4;
    o.fill = fill;
    o.inset = 3;
    o.shadowDistance = 2;
    o.shadowLight = AppColors::white(24);
    o.labelStyle = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge);
    return o;
}
