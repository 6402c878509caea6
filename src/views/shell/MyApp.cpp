#include "views/shell/MyApp.h"

#include "views/shell/ShellScreenContext.h"
#include "views/theme/AppTheme.h"

#include <QApplication>

MyApp::MyApp(QWidget *firstScreen, QWidget *parent) : QWidget(parent), m_stack(new ScreenStack(this))
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        AppTheme::apply(*app);
    m_stack->setGeometry(rect());
    if (firstScreen)
        m_stack->push(firstScreen);
}

MyApp::~MyApp()
{
    // Screens go before the controllers they read.
    delete m_stack;
    m_stack = nullptr;
}

std::unordered_map<std::type_index, MyApp::Factory> &MyApp::controllerFactories()
{
    static std::unordered_map<std::type_index, Factory> factories;
    return factories;
}

std::shared_ptr<ScreenContext> MyApp::screenContext(QWidget *screen)
{
    return std::make_shared<ShellScreenContext>(this, screen);
}

MyApp *MyApp::of(const QWidget *widget)
{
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
