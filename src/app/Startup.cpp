/*
 * Runs the start-up steps and the end of the run. prepare fills the shared AppValues, drops every
 * Qt message and registers the services, then waits until the registry is ready. It then creates
 * the local data folder, opens the core store, prepares the video library and reads the
 * environment file, returning false at the first step that fails so no window is made. setUpWindow
 * sizes and centres the given window, makeRoot builds the interface root over one application
 * context, and shutdown delivers posted events before closing the stores.
 */
#include "app/Startup.h"

#include "app/ServiceSetup.h"
#include "core/AppValues.h"
#include "core/Env.h"
#include "core/PlatformInfo.h"
#include "core/ServiceRegistry.h"
#include "views/platform/Platform.h"
#include "views/shell/MyApp.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QWidget>

namespace {
// The program writes no log: every message is dropped.
void discardMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}
} // namespace

bool Startup::prepare(const QString &envPath)
{
    AppValues &values = AppValues::instance();
    // Locale data for every language ships inside Qt itself; nothing to load here.
    values.appType = QStringLiteral("windows");
    qInstallMessageHandler(discardMessage);

    ServiceSetup::registerServices(ServiceRegistry::instance());
    // waitFor runs a local event loop until the registry's readiness task completes, so prepare
    // goes on only after registration has finished.
    QCoro::waitFor(ServiceRegistry::instance().allReady());

    values.localDataPath = PlatformInfo::appSupportFolder() + QStringLiteral("/localData");
    // mkpath also succeeds when the folder already exists; the core store opens inside it, so the
    // folder must come first.
    if (!QDir().mkpath(values.localDataPath))
        return false;
    if (!ServiceSetup::openCoreStore())
        return false;
    ServiceSetup::initVideoLibrary();

    const std::optional<Env> env = Env::load(envPath);
    if (!env)
        return false;
    values.apiUrl = env->value(QStringLiteral("API_URL"), QString());
    values.webUrl = env->value(QStringLiteral("WEB_URL"), QString());
    values.tmdbKey = env->valueOrNull(QStringLiteral("TMDB_KEY"));
    values.appVersion = env->valueOrNull(QStringLiteral("APP_VERSION"));
    values.tmdbApiUrl = env->value(QStringLiteral("TMDB_API_URL"), QStringLiteral("https://api.themoviedb.org/3/"));
    values.tmdbImageUrl = env->value(QStringLiteral("TMDB_IMAGE_URL"), QStringLiteral("https://image.tmdb.org/t/p/"));
    values.defaultLockCode = env->value(QStringLiteral("DEFAULT_LOCK_CODE"), QString());
    return true;
}

void Startup::setUpWindow(QWidget *window)
{
    Platform::setMainWindow(window);
    window->setWindowTitle(QStringLiteral("Tavrel"));
    window->resize(1280, 720);
    Platform::setResizable(false);
    Platform::center();
}

MyApp *Startup::makeRoot()
{
    AppContext context = ServiceSetup::makeAppContext(ServiceRegistry::instance());
    return new MyApp(std::move(context));
}

void Startup::shutdown()
{
    // What the screens handed the controllers as the loop ended (the last resume point) is
    // written before the stores close.
    QCoreApplication::sendPostedEvents();
    ServiceSetup::closeStores();
}
