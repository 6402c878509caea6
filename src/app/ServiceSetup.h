#pragma once

#include "views/shell/AppContext.h"

class ServiceRegistry;

// The composition root's wiring: which services exist, how they are made, and the one
// application context the screens share.
namespace ServiceSetup {

// Registers every repository, in a fixed order, as a single instance created on first use.
void registerServices(ServiceRegistry &registry);
// The repositories of the registry and exactly one instance of each state controller, made in
// start-up order. Call once, after the core box is open.
AppContext makeAppContext(ServiceRegistry &registry);
// Opens the core box in the local data folder; false when it cannot be opened.
bool openCoreStore();
// Prepares the video library for use on this thread.
void initVideoLibrary();
// Closes the open boxes after their pending writes.
void closeStores();

} // namespace ServiceSetup
