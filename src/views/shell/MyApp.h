#pragma once

#include "views/base/ScreenStack.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

// The root of the user interface, filling the one window. It holds the screen stack on which
// screens and dialogs are pushed, and the state controllers that every screen shares: each is
// made on its first use through controller<T>() and lives as long as the root. Screens reach
// the root, the stack and the controllers through MyApp::of(widget): that is the screen context.
class ScreenContext;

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

    // The playlist session's view of the root, for a screen that starts a session step (the
    // screen may be null). Safe to keep after the root or the screen is gone.
    std::shared_ptr<ScreenContext> screenContext(QWidget *screen = nullptr);

    // The one instance of a state controller (PlayListBloc, ContentBloc, EpisodsBloc,
    // LocalizationBloc, UserBloc), made on first use by the factory provided for its type (or
    // its default constructor). Null when neither exists.
    template <class T> std::shared_ptr<T> controller()
    {
        auto &slot = m_controllers[std::type_index(typeid(T))];
        if (!slot) {
            const auto &factories = controllerFactories();
            if (auto it = factories.find(std::type_index(typeid(T))); it != factories.end())
                slot = it->second(*this);
            else if constexpr (std::is_default_constructible_v<T>)
                slot = std::make_shared<T>();
        }
        return std::static_pointer_cast<T>(slot);
    }

    // How every root makes its controller of type T; start-up provides the ones whose
    // controllers need services. A factory may ask the root for other controllers.
    template <class T> static void provideController(std::function<std::shared_ptr<T>(MyApp &)> factory)
    {
        controllerFactories()[std::type_index(typeid(T))] = [factory](MyApp &app) -> std::shared_ptr<void> {
            return factory(app);
        };
    }
    static void clearControllerFactories() { controllerFactories().clear(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    using Factory = std::function<std::shared_ptr<void>(MyApp &)>;
    static std::unordered_map<std::type_index, Factory> &controllerFactories();

    ScreenStack *m_stack;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_controllers;
};
