/*
 * Provides small painted controls for settings dialogs and a keyboard walker over their rows.
 * row() wraps an icon, a title and any control in a Row, which outlines itself while highlighted.
 * RowWalk holds entries, each a Row with optional left, right and activate callbacks, and turns
 * keys into moves and actions. Every move passes through setCurrent and then show, which rewrites
 * the highlight of each row. As a result, at most the current row is outlined, and only while the
 * walk is shown.
 */
#include "views/setting/SettingControls.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/NormalBtn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace SettingControls {

namespace {
NormalBtn::Options stepOptions(const QString &label, int width)
{
    NormalBtn::Options o = dialogButtonOptions(label, width);
    // Same as the dialog button options but 36 px tall, for use inside a stepper.
    o.height = 36;
    return o;
}
} // namespace

Stepper::Stepper(QWidget *parent)
    : QWidget(parent), m_minus(new NormalBtn(stepOptions(QStringLiteral("-"), 40), this)),
      m_value(new NormalBtn(stepOptions(QString(), 90), this)),
      m_plus(new NormalBtn(stepOptions(QStringLiteral("+"), 40), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_minus->setObjectName(QStringLiteral("minusButton"));
    m_value->setObjectName(QStringLiteral("valueButton"));
    m_plus->setObjectName(QStringLiteral("plusButton"));
    // The middle button only shows text. Making it transparent to the mouse sends clicks to the
    // widget beneath, so it never acts as a button.
    m_value->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_minus);
    layout->addWidget(m_value);
    layout->addWidget(m_plus);
}

void Stepper::setText(const QString &text)
{
    m_value->setLabel(text);
}

Switch::Switch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Fixed at the 52x30 size hint.
    setFixedSize(sizeHint());
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track is inset 5 px at top and bottom, so it is thinner than the knob. A radius of half
    // its height gives fully round ends.
    const QRectF track = QRectF(rect()).adjusted(2, 5, -2, -5);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? QColor::fromRgba(0xFF4CAF50) : AppColors::white(30));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // Example: a height of 30 gives a 26 px knob at x = 2 when off, or at x = 52 - 26 - 2 = 24
    // when on.
    const qreal knob = height() - 4;
    const qreal x = isChecked() ? width() - knob - 2 : 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, 2, knob, knob));
}

Swatch::Swatch(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void Swatch::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void Swatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    // Clips to the rounded box so the chequer and colour do not spill past the corners. Clipping
    // is switched off again before the border is drawn.
    p.setClipPath(clip);
    paintChequer(p, box);
    // The colour is painted over the chequer, so any alpha in it lets the chequer show through.
    p.fillRect(box, m_colour);
    p.setClipping(false);
    p.setPen(QPen(AppColors::white(70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 4, 4);
}

void paintChequer(QPainter &painter, const QRectF &rect, int cell)
{
    painter.fillRect(rect, QColor(200, 200, 200));
    // Odd rows start one cell in, which gives the chequer pattern. Each dark cell is intersected
    // with the rect so partial cells at the right and bottom stay inside. Example: a 34 px box
    // with 6 px cells gets rows 0 to 5.
    for (int y = 0; y * cell < rect.height(); ++y)
        for (int x = (y % 2); x * cell < rect.width(); x += 2)
            painter.fillRect(QRectF(rect.left() + x * cell, rect.top() + y * cell, cell, cell).intersected(rect),
                             QColor(150, 150, 150));
}

void Row::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void Row::paintEvent(QPaintEvent *)
{
    // When not highlighted the row paints nothing, and its parent's background shows.
    if (!m_highlighted)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::kAmber, 1.5));
    p.setBrush(AppColors::white(8));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void RowWalk::setCurrent(int index)
{
    if (m_entries.isEmpty())
        return;
    // Clamping keeps Up on the first row there. Calling show with the current visibility outlines
    // the new row only while the walk is shown.
    m_current = std::clamp(index, 0, int(m_entries.size()) - 1);
    show(m_shown);
}

void RowWalk::show(bool shown)
{
    m_shown = shown;
    // Every row's highlight is rewritten, so the previous row loses its outline.
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries[i].row->setHighlighted(shown && i == m_current);
}

bool RowWalk::tab(bool next)
{
    if (m_entries.isEmpty())
        return false;
    // Tab on the last row runs pastLast and leaves m_current unchanged. Shift+Tab on the first row
    // clamps to 0. Once there are entries, both count as handled.
    if (next && m_current + 1 >= m_entries.size()) {
        if (pastLast)
            pastLast();
        return true;
    }
    setCurrent(m_current + (next ? 1 : -1));
    return true;
}

bool RowWalk::key(int key)
{
    if (m_entries.isEmpty())
        return false;
    // The entry is looked up before the switch. run() skips empty callbacks.
    const Entry &entry = m_entries[m_current];
    const auto run = [](const std::function<void()> &action) {
        if (action)
            action();
    };
    switch (key) {
    case Qt::Key_Down:
        // Down behaves like Tab, so it can leave for the buttons. Up only clamps at the top.
        return tab(true);
    case Qt::Key_Up:
        setCurrent(m_current - 1);
        return true;
    case Qt::Key_Left:
        run(entry.left);
        return true;
    case Qt::Key_Right:
        run(entry.right);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        run(entry.activate);
        return true;
    // Other keys return false, leaving them to the caller.
    default:
        return false;
    }
}

Row *row(const QString &icon, const QString &title, QWidget *control, QWidget *parent)
{
    auto *holder = new Row(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(10);
    // An icon is added only for a non-empty name, scaled to 24 px wide and tinted white.
    if (!icon.isEmpty()) {
        auto *image = new QLabel(holder);
        image->setPixmap(AssetImages::scaledToWidth(icon, 24, Qt::white, holder->devicePixelRatioF()));
        layout->addWidget(image);
    }
    auto *label = new QLabel(title, holder);
    const AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge);
    label->setFont(style.font());
    label->setStyleSheet(style.styleSheet());
    // The title's stretch of 1 pushes the control to the right edge.
    layout->addWidget(label, 1);
    // The control is reparented into the holder, so the holder owns it.
    control->setParent(holder);
    layout->addWidget(control);
    return holder;
}

} // namespace SettingControls
