#pragma once

#include <QString>

// Locations the test programs share.
namespace TestEnv {

// tests/data in the source tree.
QString dataDir();
// The build folder, where the program and tools are.
QString binDir();
// Path of a built executable in the build folder (searched in its subfolders).
QString executable(const QString &name);

} // namespace TestEnv
