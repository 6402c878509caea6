/*
 * Serves a looping MPEG-TS file and a sliding HLS playlist from one clock started in the
 * constructor: /live.ts takes each viewer's start from the clock and paces the bytes, /live.m3u8
 * names the segment numbers the clock has reached, and /segN.ts maps a number back onto the
 * folder's files.
 */
#include "support/LiveStreamServer.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <thread>

namespace {

std::string readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty string, which isValid reports.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

} // namespace

LiveStreamServer::LiveStreamServer(const QString &tsFile, const QString &hlsFolder, double segmentSeconds)
    : m_ts(readAll(tsFile)), m_segmentSeconds(segmentSeconds)
{
    const QStringList names = QDir(hlsFolder).entryList({QStringLiteral("seg*.ts")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        m_segments.push_back(std::make_shared<std::string>(readAll(hlsFolder + QLatin1Char('/') + name)));
    // The fixture is 60 s long.
    m_bytesPerSecond = m_ts.size() / 60.0;
    m_clock.start();

    m_server.server().Get("/live.ts", [this](const httplib::Request &, httplib::Response &response) {
        // Join the broadcast where it is now, on a packet boundary.
        const double now = m_clock.elapsed() / 1000.0;
        // Example: a 6,016,000-byte file is 100,266.67 bytes per second; at 90.01 s that is
        // 9,025,002, wrapped to 3,009,002 and cut to the packet boundary 3,008,940.
        const size_t start = (static_cast<size_t>(now * m_bytesPerSecond) % m_ts.size()) / 188 * 188;
        // The provider is called repeatedly; its count and start time sit behind shared pointers
        // so each call sees the last one's updates.
        auto sent = std::make_shared<size_t>(0);
        auto begun = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
        response.set_chunked_content_provider(
            "video/mp2t", [this, start, sent, begun](size_t, httplib::DataSink &sink) {
                // Keep to the broadcast's pace, after a first second sent at once as a provider's
                // buffer does.
                const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - *begun).count();
                // Example: 3 s after joining, 4 s of bytes may have gone out.
                const double allowed = (elapsed + 1.0) * m_bytesPerSecond;
                if (*sent >= allowed) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    // Throttled calls keep the connection while the viewer still reads, and end it
                    // once gone.
                    return sink.is_writable();
                }
                const size_t chunk = 188 * 64;
                const size_t offset = (start + *sent) % m_ts.size();
                // A chunk stops at the file's end; the next call's offset wraps to 0.
                const size_t n = std::min(chunk, m_ts.size() - offset);
                if (!sink.write(m_ts.data() + offset, n))
                    return false;
                *sent += n;
                return true;
            });
    });
    m_server.server().Get("/live.m3u8", [this](const httplib::Request &, httplib::Response &response) {
        response.set_content(playlist(), "application/vnd.apple.mpegurl");
    });
    m_server.server().Get(R"(/seg(\d+)\.ts)", [this](const httplib::Request &request, httplib::Response &response) {
        const size_t index = std::stoul(request.matches[1].str());
        if (index >= 100000) {
            response.status = 404;
            return;
        }
        // Numbers wrap over the folder's files: with 30 segments, seg31.ts serves the second file
        // in name order.
        const auto &segment = m_segments[index % m_segments.size()];
        response.set_content(*segment, "video/mp2t");
    });
    m_server.start();
}

std::string LiveStreamServer::playlist() const
{
    // The newest segment is the one the clock is in; the list holds it and the two before.
    const long long current = static_cast<long long>(m_clock.elapsed() / 1000.0 / m_segmentSeconds) + 2;
    const long long first = current - 2;
    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" +
                       std::to_string(static_cast<int>(m_segmentSeconds + 0.999)) +
                       "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first) + "\n";
    for (long long i = first; i <= current; ++i)
        text += "#EXTINF:" + std::to_string(m_segmentSeconds) + ",\nseg" + std::to_string(i) + ".ts\n";
    return text;
}
