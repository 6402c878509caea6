#pragma once

#include <httplib.h>

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Live channels that fail the way real providers' channels fail, for testing a player's recovery:
//
//   /fault/drop/N/live.ts         MPEG-TS at its own pace; every connection is closed after N s
//   /fault/stall/N/live.ts        MPEG-TS whose connection goes silent (open, no data) after N s
//   /fault/outage/UP/DOWN/live.m3u8 (and its segments)
//                                 HLS whose playlist and segments answer 503 for DOWN s after
//                                 every UP s, counted from the first request to it
//
// The TS channels are the HLS segments sent back to back in a loop, each viewer joining at the
// current point of the broadcast. Every request is logged with its time.
class FaultStreams final {
public:
    struct Request {
        double seconds; // since the server started
        std::string path;
        int status;
    };
    // Segments of segmentSeconds each, loaded on the first request that needs them.
    using SegmentLoader = std::function<std::vector<std::string>()>;

    FaultStreams(SegmentLoader loader, double segmentSeconds);
    ~FaultStreams();
    FaultStreams(const FaultStreams &) = delete;
    FaultStreams &operator=(const FaultStreams &) = delete;

    // Adds the routes (and "/fault/log", the log as text lines "seconds status path").
    void route(httplib::Server &server);
    // Ends every paced or silent answer, so the server can stop at once.
    void release();
    // Called with each logged request (from a server thread).
    void setLogSink(std::function<void(const Request &)> sink);

    std::vector<Request> log() const;
    std::string logText() const;
    // Seconds since the server started, on the log's clock.
    double now() const;
    // Start of the first outage window of the outage channel (seconds on the log's clock), or -1
    // before its first request.
    double outageOrigin() const;

    static QString dropPath(int everySeconds);
    static QString stallPath(int afterSeconds);
    static QString outagePath(int upSeconds, int downSeconds);

private:
    struct Media;
    std::shared_ptr<const Media> media();
    void record(const std::string &path, int status);
    void streamTs(httplib::Response &res, const std::string &path, double dropAfter, double stallAfter);
    bool down(int up, int downFor);
    // The media of an outage route (up and down seconds in the path), or null after answering 503
    // while the outage lasts; every request is logged.
    std::shared_ptr<const Media> outageMedia(const httplib::Request &req, httplib::Response &res);
    bool released() const;

    SegmentLoader m_loader;
    double m_segmentSeconds;
    std::chrono::steady_clock::time_point m_start;
    mutable std::mutex m_mutex;
    std::shared_ptr<const Media> m_media;
    std::vector<Request> m_log;
    std::function<void(const Request &)> m_sink;
    double m_outageOrigin = -1;
    bool m_released = false;
};
