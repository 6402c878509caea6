#pragma once

#include "views/app/ScreenStack.h"

#include <QWidget>

#include <memory>
#include <typeindex>
#include <unordered_map>

// The root of the user interface, filling the one window. It holds the screen stack on which
// screens and dialogs are pushed, and the state controllers that every screen shares: each is
// made on its first use through controller<T>() and lives as long as the root. Screens reach
// the root, the stack and the controllers through MyApp::of(widget): that is the screen context.
class MyApp final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kTitle = "Tavrel";

    // Applies the theme; firstScreen (the splash screen) becomes the first entry of the stack.
    explicit MyApp(QWidget *firstScreen = nullptr, QWidget *parent = nullptr);
    ~MyApp() override;

    static MyApp *of(const QWidget *widget);

    ScreenStack *stack() const { return m_stack; }
    void push(QWidget *screen, ScreenStack::ResultHandler onPopped = {}) { m_stack->push(screen, std::move(onPopped)); }
    bool pop(const QVariant &result = QVariant()) { return m_stack->pop(result); }
    void replaceAll(QWidget *screen) { m_stack->replaceAll(screen); }

    // The one instance of a state controller (PlayListBloc, ContentBloc, EpisodsBloc,
    // LocalizationBloc, UserBloc), made on first use.
    template <class T> std::shared_ptr<T> controller()
    {
        auto &slot = m_controllers[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return std::static_pointer_cast<T>(slot);
    }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ScreenStack *m_stack;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_controllers;
};
