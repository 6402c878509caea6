#pragma once

#include <QString>

// The machine facts that code below the screens needs: where per-user data and caches live
// and the machine's own identifier. Window and desktop operations are in views/Platform.
namespace PlatformInfo {

// The per-user application-support folder (created when missing).
QString appSupportFolder();
// The per-user cache folder (created when missing).
QString cacheFolder();
// The system's machine identifier with "{" and "}" removed; empty when the system has none.
QString machineId();

} // namespace PlatformInfo
