/*
 * Reparents the given box into a dimming layer and keeps it centred on each resize. present hands
 * the layer to the screen stack found from the context, or else places it over the context's
 * window and follows that window's resizes. dismiss acts once: it emits dismissed, then lets the
 * stack remove it with the result, or hides it and deletes it later. With choices set, the arrows
 * and Tab move a highlight across the buttons, and Enter or Space presses the highlighted one.
 */
#include "views/widgets/DialogOverlay.h"

#include "views/base/ScreenStack.h"
#include "views/theme/AppColors.h"
#include "views/widgets/NormalBtn.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

DialogOverlay::DialogOverlay(QWidget *box, QWidget *parent) : QWidget(parent), m_box(box)
{
    // From here on the overlay is the box's Qt parent, so deleting the overlay deletes the box
    // too.
    m_box->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
}

void DialogOverlay::present(QWidget *context)
{
    if (ScreenStack *stack = ScreenStack::of(context)) {
        stack->pushOverlay(this);
        return;
    }
    QWidget *host = context ? context->window() : nullptr;
    setParent(host);
    // Without a stack, the overlay covers the whole window and filters its events so that
    // eventFilter can follow its resizes. A null context leaves it with no parent.
    if (host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

DialogOverlay *DialogOverlay::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *overlay = qobject_cast<DialogOverlay *>(const_cast<QWidget *>(w)))
            return overlay;
    return nullptr;
}

void DialogOverlay::dismiss(const QVariant &result)
{
    // A second call returns here, so dismissed is emitted only once.
    if (m_dismissed)
        return;
    m_dismissed = true;
    emit dismissed();
    auto *stack = qobject_cast<ScreenStack *>(parentWidget());
    // When the parent is a stack and it accepts the removal, nothing more is done here.
    if (stack && stack->remove(this, result))
        return;
    hide();
    deleteLater();
}

void DialogOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::black(87));
}

void DialogOverlay::mousePressEvent(QMouseEvent *event)
{
    if (!m_box->geometry().contains(event->position().toPoint()))
        dismiss();
}

void DialogOverlay::setChoices(const QList<NormalBtn *> &buttons, int highlighted)
{
    m_choices.clear();
    for (NormalBtn *button : buttons)
        m_choices.append(button);
    highlightChoice(highlighted);
}

void DialogOverlay::highlightChoice(int index)
{
    if (m_choices.isEmpty())
        return;
    // Clamping stops the arrows at the ends: with three buttons, index -1 becomes 0 and index 3
    // becomes 2.
    m_highlighted = std::clamp(index, 0, int(m_choices.size()) - 1);
    for (int i = 0; i < m_choices.size(); ++i)
        if (m_choices.at(i))
            m_choices.at(i)->setHighlighted(i == m_highlighted);
}

void DialogOverlay::keyPressEvent(QKeyEvent *event)
{
    // Escape closes a pop-up like a click outside; other keys go on to the screen below unless
    // they choose between the pop-up's buttons.
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    if (!m_choices.isEmpty() && !m_dismissed) {
        switch (event->key()) {
        case Qt::Key_Left:
            highlightChoice(m_highlighted - 1);
            return;
        case Qt::Key_Right:
            highlightChoice(m_highlighted + 1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Auto-repeat is skipped, so holding Enter presses the button once.
            if (!event->isAutoRepeat() && m_choices.value(m_highlighted))
                emit m_choices.value(m_highlighted)->clicked();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            return;
        default:
            break;
        }
    }
    event->ignore();
}

bool DialogOverlay::focusNextPrevChild(bool next)
{
    // Tab and Backtab go round the choices; the focus stays on the pop-up.
    if (m_choices.isEmpty())
        return QWidget::focusNextPrevChild(next);
    const int count = int(m_choices.size());
    // Tab adds one and Backtab adds count − 1, so both wrap: with three choices, Backtab from 0
    // gives (0 + 2) % 3 = 2.
    highlightChoice((m_highlighted + (next ? 1 : count - 1)) % count);
    return true;
}

void DialogOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize size = m_box->size();
    m_box->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

bool DialogOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
