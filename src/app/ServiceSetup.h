#pragma once

class ServiceRegistry;

// The composition root's wiring: which services exist and how they are made.
namespace ServiceSetup {

// Registers every repository, in a fixed order, as a single instance created on first use.
void registerServices(ServiceRegistry &registry);
// Tells the root how to make the state controllers whose constructors need services.
void provideControllers();
// Everything the screens reach through hooks: controller factories, the shared widgets' texts,
// PIN and clock format, and the splash screen's session start.
void connectScreens();
// Opens the core box in the local data folder; false when it cannot be opened.
bool openCoreStore();
// Prepares the video library for use on this thread.
void initVideoLibrary();
// Closes the open boxes after their pending writes.
void closeStores();

} // namespace ServiceSetup
