/*
 * Runs start-up and exits with 1 when preparation fails; otherwise it shows the window over its
 * root, runs the loop, then shuts down and returns the loop's code.
 */
#include "app/AppWindow.h"
#include "app/Startup.h"
#include "views/shell/MyApp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrel"));

    if (!Startup::prepare())
        return 1;

    AppWindow window;
    Startup::setUpWindow(&window);
    window.setRoot(Startup::makeRoot());
    window.show();

    const int code = app.exec();
    Startup::shutdown();
    return code;
}
