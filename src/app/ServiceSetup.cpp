#include "app/ServiceSetup.h"

#include "blocs/ViewingHistoryWriter.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/content/RepositoryContentSource.h"
#include "blocs/episods/EpisodsBloc.h"
#include "blocs/localization/LocalizationBloc.h"
#include "blocs/playlist/PlayListBloc.h"
#include "blocs/user/UserBloc.h"
#include "core/AppValues.h"
#include "core/ServiceRegistry.h"
#include "player/PlayerRepository.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/data_encode/DataEncodeRepository.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/playlist/PlaylistRepository.h"
#include "repositories/util/UtilRepository.h"
#include "store/BoxStore.h"
#include "store/StorageRepository.h"
#include "views/shell/MyApp.h"
#include "views/base/ViewServices.h"
#include "views/contents/ContentsScreen.h"
#include "views/home/HomeScreen.h"
#include "views/splash/SplashScreen.h"

#include <QApplication>

#include <clocale>
#include <memory>

namespace {
// A configuration object without fields; registered first and ready at once.
struct AppConfig final {};
} // namespace

namespace {

std::shared_ptr<ContentBloc> makeContentBloc()
{
    ServiceRegistry &r = ServiceRegistry::instance();
    auto storage = r.get<StorageRepository>();
    return std::make_shared<ContentBloc>(
        std::make_shared<RepositoryContentSource>(r.get<ContentRepository>()),
        std::make_shared<ViewingHistoryWriter>(std::make_shared<ViewingHistory>(storage)), storage);
}

std::shared_ptr<EpisodsBloc> makeEpisodsBloc(ContentBloc *content)
{
    auto storage = ServiceRegistry::instance().get<StorageRepository>();
    return std::make_shared<EpisodsBloc>(
        content, std::make_shared<ViewingHistoryWriter>(std::make_shared<ViewingHistory>(storage)), storage);
}

// The playlist controller's selection: the session's select step for the screen that asked,
// without leaving that screen.
QCoro::Task<> selectWithoutNavigating(QObject *context, QString playlistId)
{
    auto *screen = qobject_cast<QWidget *>(context);
    MyApp *app = MyApp::of(screen);
    auto repository = ServiceRegistry::instance().get<PlaylistRepository>();
    if (!app || !repository)
        co_return;
    co_await repository->select(app->screenContext(screen), playlistId, false);
}

// The root whose home screen asked for a route. The program has one window; a root that is not
// shown (a test's leftover) is passed over.
MyApp *shownRoot()
{
    MyApp *fallback = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *app = qobject_cast<MyApp *>(top);
        if (!app)
            app = top->findChild<MyApp *>();
        if (!app)
            continue;
        if (app->isVisible())
            return app;
        fallback = fallback ? fallback : app;
    }
    return fallback;
}

// Live, movies or series under the shared app bar, on the root's content controller; the screen
// makes and disposes its own video player and pops itself when it leaves.
QWidget *openContents(ContentsType kind)
{
    MyApp *app = shownRoot();
    if (!app)
        return nullptr;
    ServiceRegistry &r = ServiceRegistry::instance();
    ContentsScreen::Services services;
    services.content = app->controller<ContentBloc>();
    services.catalogue = r.get<ContentRepository>();
    services.storage = r.get<StorageRepository>();
    services.player = r.get<PlayerRepository>();
    return new ContentsScreen(kind, std::move(services));
}

} // namespace

namespace ServiceSetup {

void registerServices(ServiceRegistry &registry)
{
    registry.registerSingletonAsync<AppConfig>(
        []() -> QCoro::Task<std::shared_ptr<AppConfig>> { co_return std::make_shared<AppConfig>(); });
    registry.registerLazySingleton<UtilRepository>(
        [] { return std::make_shared<UtilRepository>(ServiceRegistry::instance().get<StorageRepository>()); });
    registry.registerLazySingleton<PlaylistRepository>([] {
        ServiceRegistry &r = ServiceRegistry::instance();
        return std::make_shared<PlaylistRepository>(r.get<StorageRepository>(), r.get<UtilRepository>(),
                                                    r.get<DataEncodeRepository>());
    });
    registry.registerLazySingleton<StorageRepository>([] { return std::make_shared<StorageRepository>(); });
    registry.registerLazySingleton<PlayerRepository>([] {
        ServiceRegistry &r = ServiceRegistry::instance();
        return std::make_shared<PlayerRepository>(r.get<UtilRepository>(), r.get<StorageRepository>());
    });
    registry.registerLazySingleton<ContentRepository>([] {
        ServiceRegistry &r = ServiceRegistry::instance();
        return std::make_shared<ContentRepository>(r.get<StorageRepository>(), r.get<UtilRepository>());
    });
    registry.registerLazySingleton<DataEncodeRepository>([] { return std::make_shared<DataEncodeRepository>(); });
    // Nothing asks the registry for these: the screens use the root's own instances.
    registry.registerLazySingleton<PlayListBloc>(
        [] { return std::make_shared<PlayListBloc>(selectWithoutNavigating); });
    registry.registerLazySingleton<ContentBloc>(makeContentBloc);
    registry.registerLazySingleton<EpisodsBloc>([] {
        // A controller of its own to mark series in, since nothing else would hold one here.
        static std::shared_ptr<ContentBloc> content = makeContentBloc();
        return makeEpisodsBloc(content.get());
    });
    registry.registerLazySingleton<LocalizationBloc>(
        [] { return std::make_shared<LocalizationBloc>(ServiceRegistry::instance().get<StorageRepository>()); });
    registry.registerLazySingleton<UserBloc>([] { return std::make_shared<UserBloc>(); });
}

void provideControllers()
{
    MyApp::provideController<PlayListBloc>(
        [](MyApp &) { return std::make_shared<PlayListBloc>(selectWithoutNavigating); });
    MyApp::provideController<ContentBloc>([](MyApp &) { return makeContentBloc(); });
    MyApp::provideController<EpisodsBloc>(
        [](MyApp &app) { return makeEpisodsBloc(app.controller<ContentBloc>().get()); });
    MyApp::provideController<LocalizationBloc>([](MyApp &) {
        return std::make_shared<LocalizationBloc>(ServiceRegistry::instance().get<StorageRepository>());
    });
}

void connectScreens()
{
    provideControllers();
    ViewServices &hooks = ViewServices::instance();
    hooks.text = [](const QString &key, const QString &fallback) { return UtilRepository::getText(key, fallback); };
    hooks.lockCode = [] {
        auto util = ServiceRegistry::instance().get<UtilRepository>();
        return util ? util->getLockCode() : AppValues::instance().defaultLockCode;
    };
    hooks.timeFormat = [] {
        auto util = ServiceRegistry::instance().get<UtilRepository>();
        return util ? util->getTimeFormat() : QStringLiteral("hh:mm a");
    };
    HomeScreen::routes().contents = openContents;
    // The splash screen hands itself to the session, which then leads on to the home screen.
    SplashScreen::setSessionStart([](QWidget *screen) {
        MyApp *app = MyApp::of(screen);
        auto repository = ServiceRegistry::instance().get<PlaylistRepository>();
        if (app && repository)
            repository->load(app->screenContext(screen));
    });
}

bool openCoreStore()
{
    const std::shared_ptr<StorageRepository> storage = ServiceRegistry::instance().get<StorageRepository>();
    return storage && QCoro::waitFor(storage->initCoreStorage());
}

void initVideoLibrary()
{
    // The video library parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
}

void closeStores()
{
    // Every pending write reaches its file before the boxes let go of their lock files.
    BoxStore::closeAll();
}

} // namespace ServiceSetup
