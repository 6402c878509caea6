/*
 * Runs a hook once after a widget's first paint: a watcher parented to the widget filters its
 * events, and on the first Paint it stops filtering, queues the moved-out hook on the event loop
 * and deletes itself.
 */
#include "views/base/AfterLayoutMixin.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {
class FirstPaintWatcher final : public QObject {
public:
    // Parented to the widget, so the watcher goes with it if no paint ever arrives.
    FirstPaintWatcher(QWidget *widget, std::function<void()> hook) : QObject(widget), m_hook(std::move(hook))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QPointer<QObject> guard(watched);
            auto hook = std::move(m_hook);
            // Once this paint is done; skipped when the widget went away meanwhile.
            QTimer::singleShot(0, watched, [hook, guard] {
                if (guard && hook)
                    hook();
            });
            deleteLater();
        }
        // Returning false lets every event, the paint included, reach the widget.
        return false;
    }

private:
    std::function<void()> m_hook;
};
} // namespace

void AfterFirstLayout::install(QWidget *widget, std::function<void()> hook)
{
    if (widget)
        new FirstPaintWatcher(widget, std::move(hook));
}
