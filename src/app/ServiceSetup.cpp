#include "app/ServiceSetup.h"

#include "core/ServiceRegistry.h"

#include <clocale>
#include <memory>

namespace {
// A configuration object without fields; registered first and ready at once.
struct AppConfig final {};
} // namespace

namespace ServiceSetup {

void registerServices(ServiceRegistry &registry)
{
    registry.registerSingletonAsync<AppConfig>([]() -> QCoro::Task<std::shared_ptr<AppConfig>> {
        co_return std::make_shared<AppConfig>();
    });
}

bool openCoreStore()
{
    return true;
}

void initVideoLibrary()
{
    // The video library parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
}

void closeStores() {}

} // namespace ServiceSetup
