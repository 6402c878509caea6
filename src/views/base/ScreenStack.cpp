/*
 * Keeps an ordered list of entries, each a child widget stretched over the stack, with an overlay
 * flag, a pop handler and the focus it had when covered. add and remove change the list and call
 * relayout, which sets visibility, stacking order and keyboard focus, then emit changed; remove
 * runs the handler last. Widgets leave through hide and deleteLater.
 */
#include "views/base/ScreenStack.h"

#include <QApplication>
#include <QResizeEvent>

#include <utility>

ScreenStack::ScreenStack(QWidget *parent) : QWidget(parent)
{
}

ScreenStack::~ScreenStack()
{
    // Children are deleted by QWidget; handlers are not run when the whole stack goes.
    m_entries.clear();
}

void ScreenStack::push(QWidget *screen, ResultHandler onPopped)
{
    add(screen, false, std::move(onPopped));
}

void ScreenStack::pushOverlay(QWidget *overlay, ResultHandler onPopped)
{
    add(overlay, true, std::move(onPopped));
}

void ScreenStack::add(QWidget *widget, bool overlay, ResultHandler onPopped)
{
    // A null widget or one already present is ignored, so the same widget never holds two entries.
    if (!widget || contains(widget))
        return;
    if (!m_entries.isEmpty()) {
        QWidget *focus = QApplication::focusWidget();
        Entry &below = m_entries.last();
        // Remembered only when the focus lies inside the entry about to be covered; relayout
        // restores it once that entry is on top again.
        below.coveredFocus = focus && below.widget->isAncestorOf(focus) ? focus : nullptr;
    }
    widget->setParent(this);
    widget->setGeometry(rect());
    m_entries.append(Entry{widget, overlay, std::move(onPopped), nullptr});
    relayout();
    emit changed();
}

bool ScreenStack::pop(const QVariant &result)
{
    if (m_entries.isEmpty())
        return false;
    return remove(m_entries.last().widget, result);
}

bool ScreenStack::remove(QWidget *entry, const QVariant &result)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].widget != entry)
            continue;
        // The entry is taken out before the handler runs, so the handler already sees the stack
        // without it and may push a new entry.
        Entry taken = m_entries.takeAt(i);
        taken.widget->hide();
        taken.widget->deleteLater();
        relayout();
        emit changed();
        if (taken.onPopped)
            taken.onPopped(result);
        return true;
    }
    return false;
}

void ScreenStack::replaceAll(QWidget *screen)
{
    // Copied and cleared first so relayout inside add sees only the new screen; the old handlers
    // are dropped unrun.
    const QList<Entry> old = m_entries;
    m_entries.clear();
    for (const Entry &e : old) {
        e.widget->hide();
        e.widget->deleteLater();
    }
    add(screen, false, {});
}

QWidget *ScreenStack::top() const
{
    return m_entries.isEmpty() ? nullptr : m_entries.last().widget;
}

QList<QWidget *> ScreenStack::entries() const
{
    QList<QWidget *> list;
    for (const Entry &e : m_entries)
        list.append(e.widget);
    return list;
}

bool ScreenStack::contains(const QWidget *entry) const
{
    for (const Entry &e : m_entries)
        if (e.widget == entry)
            return true;
    return false;
}

ScreenStack *ScreenStack::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // Checked on each ancestor from the widget upward, so the nearest stack wins.
        if (auto *stack = qobject_cast<ScreenStack *>(const_cast<QWidget *>(w)))
            return stack;
        // A window that holds a stack but is not inside it (the root itself) counts too.
        if (auto *stack = w->findChild<ScreenStack *>(QString(), Qt::FindDirectChildrenOnly))
            return stack;
    }
    return nullptr;
}

void ScreenStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (const Entry &e : m_entries)
        e.widget->setGeometry(rect());
}

void ScreenStack::relayout()
{
    // Visible from the top down to the first entry that is a full screen.
    bool covered = false;
    // Walking down: with entries [screen A, screen B, overlay C], C and B show and A is hidden,
    // since B is the first full screen.
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        Entry &e = m_entries[i];
        e.widget->setVisible(!covered);
        if (!covered)
            e.widget->raise();
        if (!e.overlay)
            covered = true;
    }
    // Raising top-down leaves the lowest visible entry on top; restore the order bottom-up.
    for (const Entry &e : m_entries)
        if (e.widget->isVisible())
            e.widget->raise();
    if (QWidget *t = top()) {
        // Back on a screen: the keyboard goes on where it was (a grid's poster, not the screen).
        QPointer<QWidget> restored = std::exchange(m_entries.last().coveredFocus, nullptr);
        if (restored && restored->isVisible() && t->isAncestorOf(restored) && restored->focusPolicy() != Qt::NoFocus) {
            restored->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Otherwise the focus proxy, when the screen has one and it accepts focus, or else the
        // screen itself.
        QWidget *target = t->focusProxy() ? t->focusProxy() : t;
        if (target->focusPolicy() != Qt::NoFocus)
            target->setFocus(Qt::OtherFocusReason);
        else
            t->setFocus(Qt::OtherFocusReason);
    }
}
