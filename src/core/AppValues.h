#pragma once

#include <QString>

// Process-wide values that several parts of the program read and write. They live for the
// whole run and none of them is persisted by itself.
struct AppValues final {
    QString appType;
    QString appVersion;
    QString apiUrl;
    // The playlist service's web site, where users manage their playlists.
    QString webUrl;
    QString tmdbKey;
    QString tmdbApiUrl;
    QString tmdbImageUrl;
    QString defaultLockCode;
    QString localDataPath;
    QString deviceId;
    QString deviceKey;
    QString macAddress;
    QString languageCode;
    bool isM3uPlaylist = false;
    QString xtreamServer;
    QString xtreamUsername;
    QString xtreamPassword;
    QString xtreamApiUrl;
    qint64 serverTimeOffset = 0;
    // The selected account's connection limit and the connections it had open when it was
    // checked (0: none stated).
    int xtreamMaxConnections = 0;
    int xtreamActiveConnections = 0;

    static AppValues &instance();
};
