#pragma once

#include "views/base/ScreenStack.h"
#include "views/shell/AppContext.h"

#include <QWidget>

#include <memory>

class ScreenContext;
class ScreenFactory;

// The root of the user interface, filling the one window. It holds the screen stack on which
// screens and dialogs are pushed, the application context with the one instance of each state
// controller, and the screen factory that hands each screen its share of that context.
class MyApp final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kTitle = "Tavrel";

    // The program's root: the splash screen becomes the first entry of the stack.
    explicit MyApp(AppContext context, QWidget *parent = nullptr);
    // A root without services (widget tests, previews): the theme and the stack, with firstScreen
    // (if any) as its first entry.
    explicit MyApp(QWidget *firstScreen = nullptr, QWidget *parent = nullptr);
    ~MyApp() override;

    static MyApp *of(const QWidget *widget);

    ScreenStack *stack() const { return m_stack; }
    void push(QWidget *screen, ScreenStack::ResultHandler onPopped = {}) { m_stack->push(screen, std::move(onPopped)); }
    bool pop(const QVariant &result = QVariant()) { return m_stack->pop(result); }
    void replaceAll(QWidget *screen) { m_stack->replaceAll(screen); }

    const AppContext &context() const { return m_context; }
    ScreenFactory &screens() const { return *m_screens; }

    // The playlist session's view of the root, for a screen that starts a session step (the
    // screen may be null). Safe to keep after the root or the screen is gone.
    std::shared_ptr<ScreenContext> screenContext(QWidget *screen = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AppContext m_context;
    std::unique_ptr<ScreenFactory> m_screens;
    ScreenStack *m_stack;
};
