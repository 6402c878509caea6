#include "app/AppWindow.h"
#include "app/ServiceSetup.h"
#include "app/Startup.h"
#include "views/shell/MyApp.h"
#include "views/splash/SplashScreen.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrel"));

    if (!Startup::prepare())
        return 1;

    AppWindow window;
    Startup::setUpWindow(&window);
    ServiceSetup::connectScreens();
    window.setRoot(new MyApp(new SplashScreen));
    window.show();

    const int code = app.exec();
    Startup::shutdown();
    return code;
}
