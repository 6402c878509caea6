#include "app/ServiceSetup.h"

#include "core/ServiceRegistry.h"
#include "store/BoxStore.h"
#include "store/StorageRepository.h"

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
    registry.registerLazySingleton<StorageRepository>([] { return std::make_shared<StorageRepository>(); });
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
