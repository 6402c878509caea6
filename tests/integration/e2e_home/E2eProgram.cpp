// The program's own start-up with a driver for the end-to-end test: it prints "screen NAME" each
// time the top of the screen stack changes, and reads commands from stdin:
//   key NAME         presses Escape, Return, Right, Down or Tab on the focused widget
//   shot PATH        saves a picture of the window
//   text NAME        prints "text NAME VALUE" for the label of that object name
//   click NAME       clicks the widget of that object name (the no-connection Reload: "reload")
#include "app/AppWindow.h"
#include "app/ServiceSetup.h"
#include "app/Startup.h"
#include "views/app/MyApp.h"
#include "views/splash/SplashScreen.h"
#include "views/widgets/NoConnectView.h"
#include "views/widgets/NormalBtn.h"

#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {
void say(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void run(MyApp *root, const QString &line)
{
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString arg = line.section(QLatin1Char(' '), 1);
    if (command == QLatin1String("key")) {
        static const QHash<QString, Qt::Key> keys{{"Escape", Qt::Key_Escape},
                                                  {"Return", Qt::Key_Return},
                                                  {"Right", Qt::Key_Right},
                                                  {"Down", Qt::Key_Down},
                                                  {"Tab", Qt::Key_Tab}};
        // No window manager runs on the test display, so the window is made active here.
        root->window()->activateWindow();
        QTest::qWait(50);
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : root->stack()->top();
        QTest::keyClick(target, keys.value(arg, Qt::Key_unknown));
    } else if (command == QLatin1String("shot")) {
        root->window()->grab().save(arg);
    } else if (command == QLatin1String("text")) {
        auto *label = root->findChild<QLabel *>(arg);
        say(QStringLiteral("text %1 %2").arg(arg, label && label->isVisible() ? label->text() : QStringLiteral("-")));
    } else if (command == QLatin1String("click") && arg == QLatin1String("reload")) {
        if (auto *view = root->findChild<NoConnectView *>())
            QTest::mouseClick(view->reloadButton(), Qt::LeftButton);
    } else if (command == QLatin1String("click")) {
        if (auto *widget = root->findChild<QWidget *>(arg))
            QTest::mouseClick(widget, Qt::LeftButton);
    }
    say(QStringLiteral("done ") + command);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrel"));
    if (!Startup::prepare())
        return 1;
    AppWindow window;
    Startup::setUpWindow(&window);
    ServiceSetup::connectScreens();
    auto *root = new MyApp(new SplashScreen);
    window.setRoot(root);
    window.show();

    QObject::connect(root->stack(), &ScreenStack::changed, root, [root] {
        if (QWidget *top = root->stack()->top())
            say(QStringLiteral("screen ") + top->objectName());
    });
    say(QStringLiteral("screen splashScreen"));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, root, [root, &input] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        for (const QString &line : QString::fromUtf8(buffer, int(n)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            run(root, line.trimmed());
    });
    const int code = app.exec();
    Startup::shutdown();
    return code;
}
