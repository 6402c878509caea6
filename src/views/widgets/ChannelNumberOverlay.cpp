/*
 * Shows the digits typed for a channel number in a box at the top right of the parent widget, and
 * re-emits the entry's choice. handleKey passes keys to a ChannelNumberEntry owned as a child. The
 * entry's digitsChanged signal shows or hides the box, and its chosen signal may show a timed
 * unknown-number message, which m_hide clears. An event filter on the parent re-places the box
 * when the parent is resized.
 */
#include "views/widgets/ChannelNumberOverlay.h"

#include "views/base/UiText.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QEvent>
#include <QFontMetrics>

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// Large enough to read from a sofa.
QFont numberOverlayFont()
{
    QFont font = AppFonts::textDarkTheme(AppFonts::Style::HeadlineMedium).font();
    font.setPixelSize(40);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    return font;
}

} // namespace

ChannelNumberOverlay::ChannelNumberOverlay(QWidget *parent) : QWidget(parent), m_entry(new ChannelNumberEntry(this))
{
    setup();
}

ChannelNumberOverlay::ChannelNumberOverlay(ChannelNumberEntry::Timer timer, QWidget *parent)
    : QWidget(parent), m_entry(new ChannelNumberEntry(std::move(timer), this))
{
    setup();
}

void ChannelNumberOverlay::setup()
{
    setObjectName(QStringLiteral("channelNumberOverlay"));
    // The overlay never takes mouse input or focus, so the view beneath keeps its input. It stays
    // hidden until digits arrive.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    m_hide.setSingleShot(true);
    connect(&m_hide, &QTimer::timeout, this, [this] {
        // If new digits are being typed when the message time ends, the box stays up.
        if (!m_entry->isActive()) {
            m_text.clear();
            hide();
        }
    });
    connect(m_entry, &ChannelNumberEntry::digitsChanged, this, [this](const QString &digits) {
        if (!digits.isEmpty()) {
            m_hide.stop();
            // Empty places are padded with '-' up to kMaxDigits. Empty digits hide the box only
            // when no unknown-number message is timing out.
            showText(digits + QString(ChannelNumberEntry::kMaxDigits - digits.size(), u'-'));
        } else if (!m_hide.isActive()) {
            m_text.clear();
            hide();
        }
    });
    connect(m_entry, &ChannelNumberEntry::chosen, this, [this](int number, int index) {
        // A negative index shows the unknown-number message; the choice is emitted either way.
        if (index < 0)
            showUnknown(number);
        emit chosen(number, index);
    });
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

QString ChannelNumberOverlay::unknownText(int number)
{
    return uiText("no_channel_number", "No channel %1").arg(number);
}

void ChannelNumberOverlay::setChannels(const ChannelList &channels)
{
    m_entry->setNumbers(ChannelNumbers(channels));
}

void ChannelNumberOverlay::setNumbers(ChannelNumbers numbers)
{
    m_entry->setNumbers(std::move(numbers));
}

bool ChannelNumberOverlay::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Digits without Ctrl or Alt always go to the entry. Return, Enter and Escape go to it only
    // while it is active; otherwise the method returns false and the caller handles the key.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return m_entry->pressDigit(key - Qt::Key_0);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_entry->isActive())
        return m_entry->take();
    if (key == Qt::Key_Escape && m_entry->isActive())
        return m_entry->cancel();
    return false;
}

void ChannelNumberOverlay::showUnknown(int number)
{
    showText(unknownText(number));
    m_hide.start(kUnknownShownMs);
}

void ChannelNumberOverlay::showText(const QString &text)
{
    m_text = text;
    // The box is placed before it is shown, so its geometry fits the new text. raise keeps it
    // above sibling widgets.
    place();
    QWidget::show();
    raise();
    update();
}

void ChannelNumberOverlay::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    const QFont font = numberOverlayFont();
    // The box is at least 140 wide. Example: a text 100 wide gives 148, and on a 1920-wide host
    // the box starts at x 1732, 40 pixels from the right and from the top.
    const int width = std::max(QFontMetrics(font).horizontalAdvance(m_text) + 48, 140);
    const int height = QFontMetrics(font).height() + 28;
    setGeometry(host->width() - width - 40, 40, width, height);
}

bool ChannelNumberOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    // Passing the event to the base leaves the parent's resize unconsumed.
    return QWidget::eventFilter(watched, event);
}

void ChannelNumberOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The 1-pixel inset keeps the 2-pixel border inside the widget. The font matches the one place
    // measures with, so the text fits the box.
    box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    painter.fillPath(box, AppColors::black(78));
    painter.setPen(QPen(AppColors::white(35), 2));
    painter.drawPath(box);
    painter.setFont(numberOverlayFont());
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
