#pragma once

#include <QWidget>

#include <functional>

// Runs a hook once, right after a widget's first frame has been painted (from the event loop, so
// the frame is on screen and geometry is final).
namespace AfterFirstLayout {
void install(QWidget *widget, std::function<void()> hook);
}

// For screens: derive from it next to QWidget, call enableAfterFirstLayout(this) in the
// constructor, and implement afterFirstLayout().
class AfterLayoutMixin {
public:
    virtual ~AfterLayoutMixin() = default;

protected:
    void enableAfterFirstLayout(QWidget *self)
    {
        AfterFirstLayout::install(self, [this] { afterFirstLayout(); });
    }
    virtual void afterFirstLayout() = 0;
};
