/*
 * Sets up the root widget: the theme is applied to the application, and the screen stack fills the
 * root and is kept so by resizeEvent. The factory builds screens from the context. One constructor
 * pushes the splash screen; the other pushes the given screen with a default context.
 */
#include "views/shell/MyApp.h"

#include "views/shell/ScreenFactory.h"
#include "views/shell/ShellScreenContext.h"
#include "views/theme/AppTheme.h"

#include <QApplication>

namespace {
void applyTheme()
{
    // Does nothing when the running application is not a QApplication.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        AppTheme::apply(*app);
}
} // namespace

MyApp::MyApp(AppContext context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_stack(new ScreenStack(this))
{
    m_screens = std::make_unique<ScreenFactory>(m_context);
    applyTheme();
    m_stack->setGeometry(rect());
    m_stack->push(m_screens->splash());
}

MyApp::MyApp(QWidget *firstScreen, QWidget *parent) : QWidget(parent), m_stack(new ScreenStack(this))
{
    m_screens = std::make_unique<ScreenFactory>(m_context);
    applyTheme();
    m_stack->setGeometry(rect());
    if (firstScreen)
        m_stack->push(firstScreen);
}

MyApp::~MyApp()
{
    // Screens go before the factory and the controllers they read.
    delete m_stack;
    m_stack = nullptr;
}

std::shared_ptr<ScreenContext> MyApp::screenContext(QWidget *screen)
{
    return std::make_shared<ShellScreenContext>(this, screen);
}

MyApp *MyApp::of(const QWidget *widget)
{
    // Walks up the parents, checking at each level the widget itself and then its direct children.
    // A window that holds the root as a child therefore finds it too.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *app = qobject_cast<MyApp *>(const_cast<QWidget *>(w)))
            return app;
        if (auto *app = w->findChild<MyApp *>(QString(), Qt::FindDirectChildrenOnly))
            return app;
    }
    return nullptr;
}

void MyApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_stack->setGeometry(rect());
}
