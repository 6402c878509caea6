#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Test media made with ffmpeg on first use and kept in a cache folder between runs: a short
// looping clip per live channel (also cut into HLS segments), a movie and an episode with two
// audio and two subtitle tracks, a catch-up recording and pictures (posters, logos, portraits).
// Only one encode runs at a time, and each at one thread, so two cores stay usable. Every file
// name is built here from numbers; nothing a client sends becomes part of a path.
class MediaCache final {
public:
    explicit MediaCache(const QString &dir);
    ~MediaCache();

    // Path of the live clip of a channel (made if missing); nullopt when ffmpeg failed.
    std::optional<QString> liveClip(int channelId, const QString &caption);
    // A ten-second live clip at a constant video bit rate of kbps (padded to it), made if
    // missing; nullopt when ffmpeg failed.
    std::optional<QString> rateClip(int kbps);
    // Number of two-second HLS segments of a channel's clip (cut if missing), or nullopt.
    std::optional<int> hlsSegments(int channelId, const QString &caption);
    QString hlsSegmentPath(int channelId, int index) const;
    // "movie" or "episode" in a Matroska ("mkv") or MP4 ("mp4") file.
    std::optional<QString> vodFile(const QString &kind, const QString &container);
    std::optional<QString> archiveClip();
    // kind is "poster", "cover", "logo", "person" or "still"; ext "jpg" or "png".
    std::optional<QString> image(const QString &kind, int id, const QString &ext, const QString &caption);

    // Makes the shared files and the given channels' clips on a background thread.
    void prepareInBackground(const QList<std::pair<int, QString>> &channels);

    const QString &dir() const { return m_dir; }

private:
    bool encode(const QString &target, const std::vector<std::string> &args);
    void writeText(const QString &name, const QString &text) const;
    std::string fontFile() const;

    QString m_dir;
    std::mutex m_encodeMutex;
    std::thread m_prepare;
    std::atomic<bool> m_stop{false};
};
