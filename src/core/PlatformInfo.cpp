/*
 * Finds the per-user data and cache folders, creating them, and reads the machine's identifier.
 */
#include "core/PlatformInfo.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

namespace PlatformInfo {

static QString ensured(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    QDir().mkpath(path);
    return path;
}

QString appSupportFolder()
{
    return ensured(QStandardPaths::AppLocalDataLocation);
}

QString cacheFolder()
{
    return ensured(QStandardPaths::CacheLocation);
}

QString machineId()
{
    QString id = QString::fromUtf8(QSysInfo::machineUniqueId()).trimmed();
    // The file is read only when QSysInfo gives nothing; if it cannot be opened either, the id
    // stays empty.
    if (id.isEmpty()) {
        // QSysInfo reads the D-Bus copy only; systemd keeps the same id here.
        QFile file(QStringLiteral("/etc/machine-id"));
        if (file.open(QIODevice::ReadOnly))
            id = QString::fromUtf8(file.readAll()).trimmed();
    }
    // Braces are removed whichever source supplied the id.
    id.remove(QLatin1Char('{'));
    id.remove(QLatin1Char('}'));
    return id;
}

} // namespace PlatformInfo
