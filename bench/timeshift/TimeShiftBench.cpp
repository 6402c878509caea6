// Time-shift of a live channel, played headless by the real libmpv against the demo's channel of
// 5 Mbit/s on 127.0.0.1:
//   - memory: the program's resident size with 30 minutes of the stream in the back buffer, less
//     its size playing the same channel without time-shift (target < 100 MiB);
//   - jump to live: from the "Live" request to the picture at the live edge (target < 1 s).
// Thirty minutes are not waited for: the buffer is fed faster than real time (the demo sends the
// channel as fast as it is read while the player stands paused), then the picture jumps to the
// live edge, which puts the whole window behind it, as after thirty minutes of watching.
#include "DemoServer.h"
#include "player/PlaybackService.h"
#include "player/TimeShift.h"
#include "player/VideoPlayer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRateKbps = 5000;
constexpr double kWindowSeconds = 30 * 60;

// The resident size of this process in MiB.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Runs the event loop until done() or limitSeconds; false on the limit.
template <typename Done> bool runUntil(Done done, double limitSeconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitSeconds * 1000)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

VideoPlayer::Config headless()
{
    VideoPlayer::Config config;
    config.videoOutput = QStringLiteral("null");
    config.audioOutput = QStringLiteral("null");
    return config;
}

struct Demo {
    QTemporaryDir dir;
    std::unique_ptr<DemoServer> server;
    Demo()
    {
        DemoOptions options = DemoOptions::inFolder(dir.path());
        server = std::make_unique<DemoServer>(options);
        QString error;
        if (!server->start(&error))
            server.reset();
    }
    QString url(bool fast) const
    {
        return server->baseUrl() + QStringLiteral("/rate/%1/live.ts").arg(kRateKbps) +
               (fast ? QStringLiteral("?fast=1") : QString());
    }
};

void BM_TimeShift30MinAt5Mbit(benchmark::State &state)
{
    Demo demo;
    if (!demo.server) {
        state.SkipWithError("the demo server did not start");
        return;
    }
    QTemporaryDir work;
    for (auto _ : state) {
        PlaybackService service(nullptr, headless());
        // The same channel without time-shift, playing at its own pace.
        double baseline = 0;
        {
            VideoPlayer *plain = service.makePlayer();
            service.open(*plain, demo.url(false), ContentsType::channel);
            if (!runUntil([&] { return plain->state().position > 5; }, 120)) {
                state.SkipWithError("the channel did not play");
                return;
            }
            baseline = residentMiB();
            plain->dispose();
            delete plain;
        }

        const QString folder = work.filePath(QStringLiteral("timeshift"));
        service.setTimeShift(TimeShiftConfig{true, int(kWindowSeconds), qint64(2) << 30, folder});
        VideoPlayer *player = service.makePlayer();
        TimeShiftBuffer *buffer = service.enableTimeShift(player);
        service.open(*player, demo.url(true), ContentsType::channel);
        player->pause();
        if (!runUntil([&] { return player->state().bufferEnd - player->state().bufferStart >= kWindowSeconds; }, 900)) {
            state.SkipWithError("the buffer did not fill");
            return;
        }
        // Jump to live: the picture moves from the oldest second to the newest. The player names
        // the target at once; the jump is done when the picture plays on from there (a position
        // past it: the first frames there were decoded and shown).
        player->play();
        const double target = player->state().bufferEnd;
        QElapsedTimer jump;
        jump.start();
        player->seekToLive();
        // Two reports near the target, the second further on: the picture plays from there. The
        // reports come at most four a second, so the figure is an upper bound.
        std::vector<double> reports;
        QObject::connect(player, &VideoPlayer::positionChanged, player,
                         [&reports](double at) { reports.push_back(at); });
        const auto landed = [&] {
            for (size_t i = 1; i < reports.size(); ++i)
                if (std::abs(reports[i - 1] - target) < 1.5 && reports[i] > reports[i - 1] &&
                    std::abs(reports[i] - target) < 1.5)
                    return true;
            return false;
        };
        if (!runUntil(landed, 30)) {
            state.SkipWithError("the jump to live did not land");
            return;
        }
        const double jumpSeconds = jump.elapsed() / 1000.0;
        // Settled at the live edge with the whole window behind the picture.
        runUntil([&] { return false; }, 2);
        const PlayerState &at = player->state();
        const double resident = residentMiB();
        state.SetIterationTime(jumpSeconds);
        state.counters["window_behind_s"] = at.position - at.bufferStart;
        state.counters["buffer_on_disk_MiB"] = double(at.bufferBytes) / (1024.0 * 1024.0);
        state.counters["byte_rate_kbit_s"] = buffer->byteRate() * 8 / 1000;
        state.counters["rss_without_MiB"] = baseline;
        state.counters["rss_with_MiB"] = resident;
        state.counters["rss_added_MiB"] = resident - baseline;
        state.counters["rss_added_target_max_MiB"] = 100;
        state.counters["jump_to_live_s"] = jumpSeconds;
        state.counters["jump_to_live_target_max_s"] = 1;
        player->dispose();
        delete player;
        service.clearTimeShift();
    }
}

} // namespace

BENCHMARK(BM_TimeShift30MinAt5Mbit)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
