/*
 * Reads test locations from environment variables and finds built programs by name.
 */
#include "support/TestEnv.h"

#include <QDirIterator>
#include <QFileInfo>

namespace TestEnv {

QString dataDir()
{
    return qEnvironmentVariable("TAVREL_TEST_DATA");
}

QString binDir()
{
    return qEnvironmentVariable("TAVREL_BIN_DIR");
}

QString executable(const QString &name)
{
    QDirIterator it(binDir(), QStringList{name}, QDir::Files | QDir::Executable, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Only an exact file-name match is returned; none found gives an empty string.
        if (QFileInfo(path).fileName() == name)
            return path;
    }
    return QString();
}

} // namespace TestEnv
