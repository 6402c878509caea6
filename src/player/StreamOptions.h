#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// What a stream is to the viewer, which decides how hard the network layer may try to keep it
// going.
enum class StreamKind { live, movie, episode, catchUp };

// How the picture of a stream is shown, which decides what its decoding and buffering are worth:
// alone (a preview, a page of its own), as the focused tile of several (sound, hardware
// decoding), or as a tile beside it (no sound, the cheapest variant and decoding, a small cache).
enum class StreamView { single, focusedTile, backgroundTile };

// Options that apply to one opened file only; the player's own defaults return with the next
// file.
struct StreamOptions {
    // Options of the network layer (libavformat's HTTP protocol), in order.
    QList<QPair<QString, QString>> network;
    // Seconds without an answer before a read gives up; 0 leaves the player's default.
    double networkTimeout = 0;
    // A window of the stream kept on disk in this folder so that a live channel can be paused
    // and rewound; empty keeps the player's small memory cache. bufferBytes bounds what is kept
    // behind the picture (the same again may wait ahead of it while paused).
    QString bufferFolder;
    qint64 bufferBytes = 0;

    // Decoding and buffering of this media; the defaults leave the player's own.
    bool audio = true;             // false: no audio track is chosen (nothing is decoded or played)
    bool hardwareDecoding = false; // decode on the graphics hardware where it can, else in software
    bool lowestVariant = false;    // HLS: the variant of the lowest bitrate
    bool skipLoopFilter = false;   // H.264/HEVC: skip the in-loop deblocking (cheaper, slightly blockier)
    qint64 cacheBytes = 0;         // the demuxer's read-ahead; 0: the player's default
    qint64 backBufferBytes = -1;   // what the demuxer keeps behind the play position; -1: the default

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
// The same against the network layer this program is linked with, with the decoding of view.
StreamOptions streamOptionsFor(StreamKind kind, const QString &url, StreamView view = StreamView::single);
// Sets the decoding and buffering fields of options for view (the network ones are kept).
void applyStreamView(StreamOptions &options, StreamView view);
// A tile beside the focused one reads ahead at most this much and keeps nothing behind.
inline constexpr qint64 kBackgroundTileCacheBytes = 16 * 1024 * 1024;

// True when url names an HLS playlist (".m3u8" or ".m3u" path, before any query).
bool isHlsUrl(const QString &url);
// True when the linked network layer's HTTP protocol has an option of that name.
bool networkOptionSupported(const QString &name);
