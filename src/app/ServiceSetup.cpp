#include "app/ServiceSetup.h"

#include "app/CatalogueAdapters.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/episods/EpisodsBloc.h"
#include "blocs/localization/LocalizationBloc.h"
#include "blocs/playlist/PlayListBloc.h"
#include "blocs/user/UserBloc.h"
#include "core/AppValues.h"
#include "core/ServiceRegistry.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/data_encode/DataEncodeRepository.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/util/UtilRepository.h"
#include "store/BoxStore.h"
#include "store/StorageRepository.h"
#include "views/app/MyApp.h"
#include "views/app/ViewServices.h"

#include <clocale>
#include <memory>

namespace {
// A configuration object without fields; registered first and ready at once.
struct AppConfig final {};
} // namespace

namespace ServiceSetup {

void registerServices(ServiceRegistry &registry)
{
    registry.registerSingletonAsync<AppConfig>(
        []() -> QCoro::Task<std::shared_ptr<AppConfig>> { co_return std::make_shared<AppConfig>(); });
    registry.registerLazySingleton<UtilRepository>(
        [] { return std::make_shared<UtilRepository>(ServiceRegistry::instance().get<StorageRepository>()); });
    registry.registerLazySingleton<StorageRepository>([] { return std::make_shared<StorageRepository>(); });
    registry.registerLazySingleton<ContentRepository>([] {
        ServiceRegistry &r = ServiceRegistry::instance();
        return std::make_shared<ContentRepository>(r.get<StorageRepository>(), r.get<UtilRepository>());
    });
    registry.registerLazySingleton<DataEncodeRepository>([] { return std::make_shared<DataEncodeRepository>(); });
}

void provideControllers()
{
    MyApp::provideController<ContentBloc>([](MyApp &) {
        ServiceRegistry &r = ServiceRegistry::instance();
        auto storage = r.get<StorageRepository>();
        return std::make_shared<ContentBloc>(
            std::make_shared<RepositoryContentSource>(r.get<ContentRepository>()),
            std::make_shared<StoreHistoryWriter>(std::make_shared<ViewingHistory>(storage)), storage);
    });
    MyApp::provideController<EpisodsBloc>([](MyApp &app) {
        auto storage = ServiceRegistry::instance().get<StorageRepository>();
        return std::make_shared<EpisodsBloc>(
            app.controller<ContentBloc>().get(),
            std::make_shared<StoreHistoryWriter>(std::make_shared<ViewingHistory>(storage)), storage);
    });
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
