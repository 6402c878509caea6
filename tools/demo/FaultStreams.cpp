/*
 * Serves looping MPEG-TS that drops or stalls, and HLS that goes down on a schedule, all cut from
 * one set of segments that media() loads lazily. route() registers the handlers, and each request
 * passes through record(), which appends to the log and forwards to the sink. The TS handlers use
 * streamTs(), whose chunked provider paces bytes against a per-connection clock and checks
 * released() on each call; the outage handlers ask outageMedia(), which consults down() against a
 * window anchored at the first outage request. m_mutex guards the media, log, sink, outage origin
 * and released flag.
 */
#include "FaultStreams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

// Built once and then only read; each provider lambda holds its own shared reference, so the bytes
// outlive the handler that started the answer.
struct FaultStreams::Media {
    std::vector<std::string> segments;
    std::string ts; // every segment back to back
    double seconds = 0;
};

FaultStreams::FaultStreams(SegmentLoader loader, double segmentSeconds)
    : m_loader(std::move(loader)), m_segmentSeconds(segmentSeconds), m_start(std::chrono::steady_clock::now())
{
}

FaultStreams::~FaultStreams()
{
    release();
}

QString FaultStreams::dropPath(int everySeconds)
{
    return QStringLiteral("/fault/drop/%1/live.ts").arg(everySeconds);
}

QString FaultStreams::stallPath(int afterSeconds)
{
    return QStringLiteral("/fault/stall/%1/live.ts").arg(afterSeconds);
}

QString FaultStreams::outagePath(int upSeconds, int downSeconds)
{
    return QStringLiteral("/fault/outage/%1/%2/live.m3u8").arg(upSeconds).arg(downSeconds);
}

double FaultStreams::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

// Only sets the flag; each paced provider sees it on its next call and ends its answer.
void FaultStreams::release()
{
    std::lock_guard lock(m_mutex);
    m_released = true;
}

bool FaultStreams::released() const
{
    std::lock_guard lock(m_mutex);
    return m_released;
}

void FaultStreams::setLogSink(std::function<void(const Request &)> sink)
{
    std::lock_guard lock(m_mutex);
    m_sink = std::move(sink);
}

std::vector<FaultStreams::Request> FaultStreams::log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

// One line per request, such as "12.345 200 /fault/drop/5/live.ts".
std::string FaultStreams::logText() const
{
    std::string text;
    char line[64];
    for (const Request &r : log()) {
        std::snprintf(line, sizeof line, "%.3f %d ", r.seconds, r.status);
        text += line + r.path + "\n";
    }
    return text;
}

double FaultStreams::outageOrigin() const
{
    std::lock_guard lock(m_mutex);
    return m_outageOrigin;
}

void FaultStreams::record(const std::string &path, int status)
{
    const Request request{now(), path, status};
    // The sink is copied under the lock and called after the lock is released, so a sink that
    // calls log() or logText() does not lock m_mutex a second time on the same thread.
    std::function<void(const Request &)> sink;
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back(request);
        sink = m_sink;
    }
    if (sink)
        sink(request);
}

// Loads once under m_mutex, so concurrent first requests wait for that single load. seconds is the
// segment count times segmentSeconds: 5 segments of 4 s give 20 s.
std::shared_ptr<const FaultStreams::Media> FaultStreams::media()
{
    std::lock_guard lock(m_mutex);
    if (!m_media) {
        auto media = std::make_shared<Media>();
        media->segments = m_loader ? m_loader() : std::vector<std::string>{};
        for (const std::string &segment : media->segments)
            media->ts += segment;
        media->seconds = m_segmentSeconds * media->segments.size();
        if (media->ts.empty())
            return nullptr; // tried again on the next request
        m_media = media;
    }
    return m_media;
}

// The first call fixes the origin up seconds ahead, and the phase counts from that first call, so
// the channel answers for up seconds, fails for downFor seconds and repeats. With up 10, down 5
// and a first request at 3 s, the origin is 13; at 14 s the phase is 11, so down; at 18 s it is 0,
// so up again.
bool FaultStreams::down(int up, int downFor)
{
    std::lock_guard lock(m_mutex);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    if (m_outageOrigin < 0)
        m_outageOrigin = t + up;
    const double period = up + downFor;
    const double phase = std::fmod(t - (m_outageOrigin - up), period);
    return phase >= up;
}

// A dropAfter or stallAfter of 0 turns that failure off; missing media answers 500 and is logged
// as such.
void FaultStreams::streamTs(httplib::Response &res, const std::string &path, double dropAfter, double stallAfter)
{
    const auto media = this->media();
    if (!media) {
        record(path, 500);
        res.status = 500;
        return;
    }
    record(path, 200);
    // The start offset is the shared clock's position in the loop, rounded down to a multiple of
    // 188, the TS packet size. With 1,880,000 bytes over 10 s and now() at 12.5 s, 2,350,000
    // modulo 1,880,000 gives offset 470,000.
    const double bytesPerSecond = media->ts.size() / media->seconds;
    // Join the broadcast where it is now, on a packet boundary.
    const size_t start = static_cast<size_t>(now() * bytesPerSecond) % media->ts.size() / 188 * 188;
    // The provider is called again and again, so the count of sent bytes lives behind a shared
    // pointer; begun starts this connection's own clock for dropAfter and stallAfter.
    auto sent = std::make_shared<size_t>(0);
    const auto begun = std::chrono::steady_clock::now();
    res.set_chunked_content_provider("video/mp2t", [this, media, start, sent, begun, bytesPerSecond, dropAfter,
                                                    stallAfter](size_t, httplib::DataSink &sink) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        if (released())
            return false;
        if (dropAfter > 0 && elapsed >= dropAfter)
            return false; // the connection is closed without an end
        // A provider's buffer sends the first second at once, then the broadcast's pace.
        double allowed = (elapsed + 1.0) * bytesPerSecond;
        // After stallAfter the budget stays at stallAfter + 1 seconds of data, so no more bytes go
        // out while the connection stays open.
        if (stallAfter > 0 && elapsed >= stallAfter)
            allowed = std::min(allowed, (stallAfter + 1.0) * bytesPerSecond);
        // Ahead of the pace: wait 20 ms and keep the connection for as long as the client can take
        // data.
        if (*sent >= allowed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return sink.is_writable();
        }
        const size_t offset = (start + *sent) % media->ts.size();
        // Up to 64 packets (12,032 bytes) per call, cut at the end of the loop so the next call
        // wraps to offset 0.
        const size_t n = std::min<size_t>(188 * 64, media->ts.size() - offset);
        if (!sink.write(media->ts.data() + offset, n))
            return false;
        *sent += n;
        return true;
    });
}

std::shared_ptr<const FaultStreams::Media> FaultStreams::outageMedia(const httplib::Request &req,
                                                                     httplib::Response &res)
{
    // The route patterns allow at most four digits, so stoi stays in range.
    const int up = std::stoi(req.matches[1]), downFor = std::stoi(req.matches[2]);
    auto media = this->media();
    // Missing media is answered like an outage, with 503.
    if (!media || down(up, downFor)) {
        record(req.path, 503);
        res.status = 503;
        res.set_content("unavailable", "text/plain");
        return nullptr;
    }
    record(req.path, 200);
    return media;
}

void FaultStreams::route(httplib::Server &server)
{
    // An N below 1 becomes 1, since 0 would turn the failure off in streamTs.
    server.Get(R"(^/fault/drop/([0-9]{1,4})/live\.ts$)", [this](const httplib::Request &req, httplib::Response &res) {
        streamTs(res, req.path, std::max(1, std::stoi(req.matches[1])), 0);
    });
    server.Get(R"(^/fault/stall/([0-9]{1,4})/live\.ts$)", [this](const httplib::Request &req, httplib::Response &res) {
        streamTs(res, req.path, 0, std::max(1, std::stoi(req.matches[1])));
    });
    server.Get(R"(^/fault/outage/([0-9]{1,4})/([0-9]{1,4})/live\.m3u8$)",
               [this](const httplib::Request &req, httplib::Response &res) {
                   const auto media = outageMedia(req, res);
                   if (!media)
                       return;
                   // A sliding window of three segments that follows the clock.
                   const auto index = static_cast<long long>(now() / m_segmentSeconds) + 2;
                   // Three entries ending two segments ahead of the clock: with 4 s segments and
                   // now() at 9.5 s, index is 4, and the list names seg2 to seg4 with media
                   // sequence 2. The target duration rounds segmentSeconds up, so 3.5 gives 4.
                   const long long first = index - 2;
                   std::string list = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" +
                                      std::to_string(static_cast<int>(m_segmentSeconds + 0.999)) +
                                      "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first) + "\n";
                   for (long long i = first; i <= index; ++i)
                       list += "#EXTINF:" + std::to_string(m_segmentSeconds) + ",\nseg" + std::to_string(i) + ".ts\n";
                   res.set_content(list, "application/vnd.apple.mpegurl");
               });
    server.Get(R"(^/fault/outage/([0-9]{1,4})/([0-9]{1,4})/seg([0-9]{1,9})\.ts$)",
               [this](const httplib::Request &req, httplib::Response &res) {
                   const auto media = outageMedia(req, res);
                   if (!media)
                       return;
                   // Any sequence number maps onto the loop by modulo, so the ever higher segment
                   // numbers in the playlist keep resolving.
                   const auto &segment = media->segments[std::stoull(req.matches[3]) % media->segments.size()];
                   res.set_content(segment, "video/mp2t");
               });
    server.Get("/fault/log", [this](const httplib::Request &, httplib::Response &res) {
        res.set_content(logText(), "application/octet-stream");
    });
}
