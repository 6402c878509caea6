#pragma once

#include "models/ChannelStream.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// What a stream is to the viewer, which decides how hard the network layer may try to keep it
// going.
enum class StreamKind { live, movie, episode, catchUp };

// Options that apply to one opened file only; the player's own defaults return with the next
// file.
struct StreamOptions {
    // Options of the network layer (libavformat's HTTP protocol), in order.
    QList<QPair<QString, QString>> network;
    // Seconds without an answer before a read gives up; 0 leaves the player's default.
    double networkTimeout = 0;
    // Request headers of the stream (its playlist's); none leaves the player's own user agent.
    StreamHeaders headers;

    bool has(const QString &name) const;
    QString value(const QString &name) const;
    // "name=value,..." in order.
    QString networkText() const;
    bool operator==(const StreamOptions &other) const = default;
};

// The options for a kind of stream at url. A live stream reconnects when its server drops or
// ends the connection (a live channel has no end) and retries on network and server errors;
// HLS never reconnects at the end of a request, which its playlist reloads hit all the time;
// movies, episodes and catch-up never treat an end as a drop, since it may be the real end.
// supported answers whether the linked network layer knows an option: options it lacks are
// left out.
StreamOptions streamOptionsFor(StreamKind kind, const QString &url,
                               const std::function<bool(const QString &name)> &supported);
// The same against the network layer this program is linked with.
StreamOptions streamOptionsFor(StreamKind kind, const QString &url);

// True when url names an HLS playlist (".m3u8" or ".m3u" path, before any query).
bool isHlsUrl(const QString &url);
// True when the linked network layer's HTTP protocol has an option of that name.
bool networkOptionSupported(const QString &name);
