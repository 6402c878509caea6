// The stream host: endless live MPEG-TS and HLS, movie and episode files, catch-up recordings.
#include "ChildProcess.h"
#include "DemoServer.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace {

void refuse(httplib::Response &res, int status, const char *message)
{
    // Plain-text error answer shared by every stream route.
    res.status = status;
    res.set_content(message, "text/plain");
}

} // namespace

QString DemoServer::captionOf(int channelId) const
{
    // The catalogue's channel name becomes the clip caption, with "Channel N" for ids the
    // catalogue lacks.
    if (const Catalogue::Channel *c = m_catalogue.channel(channelId))
        return c->name;
    return QStringLiteral("Channel %1").arg(channelId);
}

void DemoServer::serveFile(const QString &path, const std::string &contentType, httplib::Response &res,
                           const QString &endpoint)
{
    // A file that cannot be opened is a 500; otherwise the whole file is read and handed to
    // m_faults.respond under the route's endpoint name.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(res, 500, "media unavailable");
    // Small files (a few MB): sent from memory, so range requests are answered by the server.
    m_faults.respond(endpoint, res, f.readAll().toStdString(), contentType);
}

void DemoServer::streamLive(int channelId, const QString &account, int clientPort, httplib::Response &res)
{
    const auto clip = m_media->liveClip(channelId, captionOf(channelId));
    if (!clip)
        return refuse(res, 500, "media unavailable");
    // With a live fault set, 64 MPEG-TS packets' worth (188 × 64 = 12032 bytes) of 0xFF go through
    // m_faults.respond instead of a stream.
    if (const auto fault = m_faults.faultFor(QStringLiteral("live")); fault) {
        return m_faults.respond(QStringLiteral("live"), res, std::string(188 * 64, '\xff'), "video/mp2t");
    }
    // Counted as the account's from its request until its client closes the connection.
    m_connections.setServerPort(m_port);
    m_connections.opened(account, clientPort);
    streamClip(*clip, true, res);
    // A stream that could not start has ended already.
    if (res.status >= 400)
        m_connections.closed(clientPort);
}

void DemoServer::streamClip(const QString &clip, bool paced, httplib::Response &res)
{
    // ffmpeg replays the clip at its own pace, forever, copying (not re-encoding) the packets and
    // keeping timestamps rising across loops. The stream stops when the client goes away.
    std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-nostdin"};
    // -re reads the input at its own frame rate; without it ffmpeg sends as fast as the client
    // reads.
    if (paced)
        args.push_back("-re");
    for (const char *arg : {"-stream_loop", "-1", "-i"})
        args.push_back(arg);
    args.push_back(clip.toStdString());
    for (const char *arg : {"-c", "copy", "-f", "mpegts", "-muxdelay", "0", "pipe:1"})
        args.push_back(arg);
    // The child is held by both callbacks, which keeps it alive while the response is being sent.
    auto child = std::make_shared<ChildProcess>();
    const bool started = child->start("ffmpeg", args, true);
    if (!started)
        return refuse(res, 500, "cannot start the stream");
    // Incremented only once the child has started and decremented only in the release callback, so
    // the count covers streams whose provider is installed.
    ++m_liveStreams;
    res.set_chunked_content_provider(
        "video/mp2t",
        [child](size_t, httplib::DataSink &sink) {
            char buffer[32 * 1024];
            // A read of 0 or less (ffmpeg ended or failed) finishes the response; false from
            // sink.write, as when the client has gone, stops the provider.
            const long n = child->read(buffer, sizeof buffer);
            if (n <= 0) {
                sink.done();
                return true;
            }
            return sink.write(buffer, static_cast<size_t>(n));
        },
        [child, this](bool) {
            // Runs when the response ends either way; killing the child stops the endless loop.
            child->kill();
            --m_liveStreams;
        });
}

void DemoServer::routeStreams()
{
    // Credentials in a path are compared with the accounts and used for nothing else; ids are
    // numbers and extensions come from a fixed list.
    m_server.Get(R"(^/live/([^/]+)/([^/]+)/([0-9]{1,9})\.(ts|m3u8)$)",
                 [this](const httplib::Request &req, httplib::Response &res) {
                     // The user name and password in the path must match an account.
                     if (!account(req.matches[1], req.matches[2]))
                         return refuse(res, 403, "forbidden");
                     // At most nine digits, so stoi always fits in an int.
                     const int id = std::stoi(req.matches[3]);
                     if (!m_catalogue.fromFiles() && !m_catalogue.channel(id))
                         return refuse(res, 404, "no such channel");
                     // Every channel of a benchmark catalogue plays one of a few shared clips.
                     const int clipId = m_catalogue.fromFiles() ? id % 4 : id;
                     // A .ts request becomes an endless stream, an .m3u8 request a playlist over
                     // the HLS segments; a file-based catalogue's channel 10 plays clip 2 (10 %
                     // 4).
                     if (req.matches[4] == "ts")
                         return streamLive(clipId, QString::fromStdString(req.matches[1]), req.remote_port, res);
                     const auto count = m_media->hlsSegments(clipId, captionOf(clipId));
                     if (!count)
                         return refuse(res, 500, "media unavailable");
                     // A sliding window of three two-second segments that follows the wall clock;
                     // each pass through the clip starts with a discontinuity.
                     const qint64 seq = QDateTime::currentSecsSinceEpoch() / 2 - 3;
                     // seq counts two-second slots since the epoch, starting three slots back, so
                     // the window moves by one segment every two seconds.
                     std::string list = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n";
                     list += "#EXT-X-MEDIA-SEQUENCE:" + std::to_string(seq) + "\n";
                     // The discontinuity sequence is seq divided by count, rounded up: with 5
                     // segments and seq 14 it is 3, and the window lists 14, 15 and 16 with a
                     // discontinuity before 15 because 15 % 5 == 0.
                     list += "#EXT-X-DISCONTINUITY-SEQUENCE:" + std::to_string((seq + *count - 1) / *count) + "\n";
                     for (qint64 n = seq; n < seq + 3; ++n) {
                         if (n % *count == 0)
                             list += "#EXT-X-DISCONTINUITY\n";
                         // Segment URIs are relative, id/n.ts; the segment route maps n back to
                         // file n % count, so 15 gives file 0, where the clip starts over.
                         list += "#EXTINF:2.000,\n" + std::to_string(id) + "/" + std::to_string(n) + ".ts\n";
                     }
                     m_faults.respond(QStringLiteral("live"), res, list, "application/vnd.apple.mpegurl");
                 });
    // A live channel at a chosen video bit rate (kbit/s), for measuring what a stream of that rate
    // costs; "?fast=1" sends it as fast as it is read.
    m_server.Get(R"(^/rate/([0-9]{2,5})/live\.ts$)", [this](const httplib::Request &req, httplib::Response &res) {
        // The pattern allows 2 to 5 digits, so 30 matches but the 50 to 20000 range refuses it.
        const int kbps = std::stoi(req.matches[1]);
        if (kbps < 50 || kbps > 20000)
            return refuse(res, 404, "no such rate");
        const auto clip = m_media->rateClip(kbps);
        if (!clip)
            return refuse(res, 500, "media unavailable");
        // Paced like a live channel unless fast=1 is given.
        streamClip(*clip, req.get_param_value("fast") != "1", res);
    });
    m_server.Get(R"(^/live/([^/]+)/([^/]+)/([0-9]{1,9})/([0-9]{1,12})\.ts$)",
                 [this](const httplib::Request &req, httplib::Response &res) {
                     if (!account(req.matches[1], req.matches[2]))
                         return refuse(res, 403, "forbidden");
                     const int id = std::stoi(req.matches[3]);
                     if (!m_catalogue.fromFiles() && !m_catalogue.channel(id))
                         return refuse(res, 404, "no such channel");
                     const int clipId = m_catalogue.fromFiles() ? id % 4 : id;
                     const auto count = m_media->hlsSegments(clipId, captionOf(clipId));
                     if (!count)
                         return refuse(res, 500, "media unavailable");
                     // The 1 to 12 digit number is read as a 64-bit value and folded into the
                     // clip's segments, e.g. 17 with 5 segments gives file 2.
                     const int index = static_cast<int>(std::stoll(req.matches[4]) % *count);
                     serveFile(m_media->hlsSegmentPath(clipId, index), "video/mp2t", res, QStringLiteral("live"));
                 });

    // Shared by the movie and series routes: checks the account, then the id against the catalogue
    // (any id for a file-based catalogue), and serves the one shared movie or episode file.
    const auto vod = [this](const char *kind, const httplib::Request &req, httplib::Response &res) {
        if (!account(req.matches[1], req.matches[2]))
            return refuse(res, 403, "forbidden");
        const int id = std::stoi(req.matches[3]);
        const bool episode = std::string_view(kind) == "episode";
        const bool known =
            m_catalogue.fromFiles() || (episode ? m_catalogue.hasEpisode(id) : m_catalogue.movie(id) != nullptr);
        if (!known)
            return refuse(res, 404, "not found");
        // mp4 and m4v get the MP4 file; mkv, avi and ts all get the Matroska file.
        const bool mp4 = req.matches[4] == "mp4" || req.matches[4] == "m4v";
        const auto file =
            m_media->vodFile(QString::fromLatin1(kind), mp4 ? QStringLiteral("mp4") : QStringLiteral("mkv"));
        if (!file)
            return refuse(res, 500, "media unavailable");
        serveFile(*file, mp4 ? "video/mp4" : "video/x-matroska", res,
                  episode ? QStringLiteral("series") : QStringLiteral("movie"));
    };
    m_server.Get(R"(^/movie/([^/]+)/([^/]+)/([0-9]{1,9})\.(mkv|mp4|m4v|avi|ts)$)",
                 [vod](const httplib::Request &req, httplib::Response &res) { vod("movie", req, res); });
    m_server.Get(R"(^/series/([^/]+)/([^/]+)/([0-9]{1,9})\.(mkv|mp4|m4v|avi|ts)$)",
                 [vod](const httplib::Request &req, httplib::Response &res) { vod("episode", req, res); });

    m_server.Get("/streaming/timeshift.php", [this](const httplib::Request &req, httplib::Response &res) {
        // Account, stream id, duration and start are all required; start must match
        // yyyy-MM-dd:HH-mm and form a real date and time, so month 13 or hour 25 fail.
        if (!account(req.get_param_value("username"), req.get_param_value("password")))
            return refuse(res, 403, "forbidden");
        static const QRegularExpression idPattern(QStringLiteral("^[0-9]{1,9}$"));
        static const QRegularExpression startPattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}:[0-9]{2}-[0-9]{2}$"));
        const QString stream = QString::fromStdString(req.get_param_value("stream"));
        const QString start = QString::fromStdString(req.get_param_value("start"));
        const QString duration = QString::fromStdString(req.get_param_value("duration"));
        if (!idPattern.match(stream).hasMatch() || !idPattern.match(duration).hasMatch() ||
            !startPattern.match(start).hasMatch() ||
            !QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd:HH-mm")).isValid())
            return refuse(res, 400, "bad request");
        // Only a catalogue not loaded from files checks the channel and its archive flag; every
        // accepted request gets the same archive clip.
        if (!m_catalogue.fromFiles()) {
            const Catalogue::Channel *c = m_catalogue.channel(stream.toInt());
            if (!c)
                return refuse(res, 404, "no such channel");
            if (!c->archive)
                return refuse(res, 404, "no archive for this channel");
        }
        const auto clip = m_media->archiveClip();
        if (!clip)
            return refuse(res, 500, "media unavailable");
        serveFile(*clip, "video/mp2t", res, QStringLiteral("timeshift"));
    });
}
