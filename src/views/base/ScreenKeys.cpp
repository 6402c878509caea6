/*
 * Applies the shared key rules: pass filters auto-repeats by the screen's Repeat choice before
 * calling the handler, and isScreenTab decides whether a forward focus move counts as a Tab.
 */
#include "views/base/ScreenKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ScreenKeys {

void pass(QKeyEvent *event, Repeat repeats, const std::function<void(int key)> &handle)
{
    const int key = event->key();
    bool take = !event->isAutoRepeat();
    switch (repeats) {
    case Repeat::All:
        take = true;
        break;
    case Repeat::Vertical:
        take = take || key == Qt::Key_Up || key == Qt::Key_Down;
        break;
    case Repeat::Horizontal:
        take = take || key == Qt::Key_Left || key == Qt::Key_Right;
        break;
    case Repeat::None:
        break;
    }
    if (take && handle)
        handle(key);
    // Ignoring the event after handling lets Qt deliver it to the parent widget too.
    event->ignore();
}

bool isScreenTab(const QWidget *screen, bool next)
{
    const QWidget *focus = QApplication::focusWidget();
    return next && (!focus || focus->isVisible()) && screen->isVisible();
}

} // namespace ScreenKeys
