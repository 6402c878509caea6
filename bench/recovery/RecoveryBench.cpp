// Live stream recovery, played headless by the real libmpv through the recovery layer against the
// demo's failing channels on 127.0.0.1:
//   - a TS channel whose connection drops every 5 s, watched for 60 s: the share of that time in
//     which frames were being decoded (target >= 95 %) and the longest gap between two frames
//     (target < 2 s);
//   - an HLS channel whose playlist and segments answer 503 for 10 s: the time from the server
//     being back to the first new frame (target < 5 s), and the requests it got while down
//     (target: at most one a second).
// A frame is seen through the player's position reports (four a second while playing).
#include "FaultStreams.h"
#include "player/LiveRecovery.h"
#include "player/VideoPlayer.h"
#include "support/LoopbackServer.h"
#include "support/MediaFixtures.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kWatchSeconds = 60;
constexpr int kDropEvery = 5;
constexpr int kOutageUp = 14;
constexpr int kOutageDown = 10;
// Two reports in a row further apart than this are a gap in the picture; closer, it played on.
constexpr double kReportSlack = 0.5;

std::vector<std::string> segments()
{
    std::vector<std::string> out;
    const QString folder = MediaFixtures::hlsFolder();
    for (const QString &name : QDir(folder).entryList({QStringLiteral("seg*.ts")}, QDir::Files, QDir::Name)) {
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            out.push_back(file.readAll().toStdString());
    }
    return out;
}

// A headless player with its recovery on a fresh server; frame times on the server's clock.
struct Session {
    LoopbackServer server;
    FaultStreams streams{segments, 2.0};
    std::unique_ptr<VideoPlayer> player;
    std::unique_ptr<LiveRecovery> recovery;
    std::vector<double> frames;

    Session()
    {
        streams.route(server.server());
        server.start();
        VideoPlayer::Config config;
        config.videoOutput = QStringLiteral("null");
        config.audioOutput = QStringLiteral("null");
        player = std::make_unique<VideoPlayer>(config);
        recovery = std::make_unique<LiveRecovery>(player.get());
        QObject::connect(player.get(), &VideoPlayer::positionChanged, player.get(), [this](double) {
            if (recovery->state() == LiveRecovery::State::playing)
                frames.push_back(streams.now());
        });
    }
    ~Session()
    {
        recovery.reset();
        streams.release();
        player->dispose();
    }
    // Runs the event loop until done() or the time limit; false on the limit.
    template <typename Done> bool runUntil(Done done, double limitSeconds)
    {
        const double end = streams.now() + limitSeconds;
        while (!done()) {
            if (streams.now() > end)
                return false;
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }
};

int busiestSecond(const std::vector<FaultStreams::Request> &requests)
{
    int most = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        int n = 0;
        for (size_t j = i; j < requests.size() && requests[j].seconds < requests[i].seconds + 1.0; ++j)
            ++n;
        most = std::max(most, n);
    }
    return most;
}

void BM_TsDroppedEvery5s(benchmark::State &state)
{
    for (auto _ : state) {
        Session s;
        s.recovery->play(s.server.url(FaultStreams::dropPath(kDropEvery)));
        if (!s.runUntil([&] { return !s.frames.empty(); }, 30)) {
            state.SkipWithError("no first frame");
            return;
        }
        const double start = s.frames.front();
        s.runUntil([&] { return s.streams.now() >= start + kWatchSeconds; }, kWatchSeconds + 5);
        const double end = start + kWatchSeconds;
        double covered = 0, longest = 0, last = start;
        for (double t : s.frames) {
            if (t > end)
                break;
            const double step = t - last;
            covered += std::min(step, kReportSlack);
            longest = std::max(longest, step);
            last = t;
        }
        covered += std::min(end - last, kReportSlack);
        longest = std::max(longest, end - last);
        state.SetIterationTime(kWatchSeconds);
        state.counters["decoded_percent"] = 100.0 * covered / kWatchSeconds;
        state.counters["decoded_target_min"] = 95;
        state.counters["longest_gap_s"] = longest;
        state.counters["longest_gap_target_max_s"] = 2;
        state.counters["connections"] = static_cast<double>(s.streams.log().size());
        state.counters["reopens"] = s.recovery->totalReopens();
    }
}

void BM_HlsOutage10s(benchmark::State &state)
{
    for (auto _ : state) {
        Session s;
        s.recovery->play(s.server.url(FaultStreams::outagePath(kOutageUp, kOutageDown)));
        if (!s.runUntil([&] { return !s.frames.empty(); }, 30)) {
            state.SkipWithError("no first frame");
            return;
        }
        const double back = s.streams.outageOrigin() + kOutageDown;
        // The first frame after the server is back that follows a gap in the picture.
        double firstFrame = -1;
        s.runUntil(
            [&] {
                for (size_t i = 1; i < s.frames.size(); ++i)
                    if (s.frames[i] >= back && s.frames[i] - s.frames[i - 1] > kReportSlack) {
                        firstFrame = s.frames[i];
                        return true;
                    }
                // Without a gap by then, it played on through the outage from its buffer.
                return s.streams.outageOrigin() >= 0 && s.streams.now() > back + 20;
            },
            90);
        if (s.frames.empty() || s.frames.back() < back) {
            state.SkipWithError("no frame after the outage");
            return;
        }
        std::vector<FaultStreams::Request> down;
        for (const FaultStreams::Request &r : s.streams.log())
            if (r.seconds >= s.streams.outageOrigin() && r.seconds < back)
                down.push_back(r);
        const double recovery = firstFrame < 0 ? 0 : firstFrame - back;
        state.SetIterationTime(recovery);
        state.counters["back_to_frame_s"] = recovery;
        state.counters["back_to_frame_target_max_s"] = 5;
        state.counters["requests_while_down"] = static_cast<double>(down.size());
        state.counters["requests_per_s_while_down"] = down.size() / double(kOutageDown);
        state.counters["busiest_second_while_down"] = busiestSecond(down);
        state.counters["reopens"] = s.recovery->totalReopens();
    }
}

} // namespace

BENCHMARK(BM_TsDroppedEvery5s)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_HlsOutage10s)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (segments().empty()) {
        std::fprintf(stderr, "ffmpeg could not make the stream fixtures\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
