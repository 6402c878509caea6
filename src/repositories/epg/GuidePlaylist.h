#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// What the guide needs to know of one live channel of a playlist.
struct GuidePlaylistChannel final {
    QString id;           // the channel record's id
    QByteArray tvgId;     // "tvg-id", UTF-8
    QByteArray tvgName;   // "tvg-name"
    QByteArray name;      // the title after the "#EXTINF" line's comma
    int shiftMinutes = 0; // "tvg-shift" of the channel, else of the header
    int catchupDays = 0;
};

// The guide sources and channels of a playlist.
struct GuidePlaylist final {
    QStringList sources;                        // header order, each once
    std::vector<GuidePlaylistChannel> channels; // playlist order
};

// "tvg-shift" in decimal hours ("-4.5", "+2", "1,5") to whole minutes; 0 when unreadable or
// beyond a day.
int guideShiftMinutes(QByteArrayView hours);
