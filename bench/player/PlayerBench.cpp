// Time from opening a live channel to its first frame: Tavrel's player against the mpv command
// on the same live MPEG-TS and HLS streams served on 127.0.0.1. Both run headless (no video or
// audio output) and are timed to the same moment, libmpv's "playback-restart": the first frame
// is decoded and handed to the output. The mpv command is started once, idle, and driven over
// its IPC socket so that neither side pays for process start-up; the two take turns on the
// stream within each round. Under an X display the time to
// the first frame drawn in a VideoView is measured as well.
#include "player/VideoPlayer.h"
#include "player/VideoView.h"
#include "support/LiveStreamServer.h"
#include "support/MediaFixtures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kIterations = 21;     // rounds of the paired comparison
constexpr qint64 kSegmentMs = 2000; // length of an HLS segment of the live server
constexpr qint64 kPhaseMs = 300;    // where in a segment period every paired open starts
constexpr int kViewIterations = 11;
constexpr int kTimeoutMs = 15000;

std::unique_ptr<LiveStreamServer> g_server;
std::map<std::string, std::vector<double>> g_samples; // milliseconds per benchmark name
std::map<std::string, std::vector<bool>> g_oursFirst; // per paired round: Tavrel opened first

QString streamUrl(int kind)
{
    return kind == 0 ? g_server->tsUrl() : g_server->hlsUrl();
}

const char *streamName(int kind)
{
    return kind == 0 ? "ts" : "hls";
}

// Waits on the Qt loop until done() holds or the timeout passes.
template <class Done> bool waitUntil(Done done, int timeoutMs = kTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void record(benchmark::State &state, const std::string &name, double ms)
{
    state.SetIterationTime(ms / 1000.0);
    g_samples[name].push_back(ms);
}

// The mpv command, idle with an IPC socket, loading the stream on request.
class MpvCommand final {
public:
    bool start()
    {
        m_socketPath = m_dir.filePath(QStringLiteral("mpv.sock"));
        m_process.start(QStringLiteral("mpv"),
                        {QStringLiteral("--no-config"), QStringLiteral("--idle=yes"), QStringLiteral("--ytdl=no"),
                         QStringLiteral("--vo=null"), QStringLiteral("--ao=null"), QStringLiteral("--really-quiet"),
                         QStringLiteral("--input-ipc-server=") + m_socketPath});
        if (!m_process.waitForStarted(5000))
            return false;
        return waitUntil([&] {
            m_socket.connectToServer(m_socketPath);
            return m_socket.waitForConnected(50);
        });
    }
    ~MpvCommand()
    {
        m_socket.write("{\"command\":[\"quit\"]}\n");
        m_socket.flush();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    void load(const QString &url)
    {
        m_buffer.clear();
        m_socket.readAll();
        const QByteArray line = "{\"command\":[\"set_property\",\"pause\",false]}\n"
                                "{\"command\":[\"loadfile\",\"" +
                                url.toUtf8() + "\",\"replace\"]}\n";
        m_socket.write(line);
        m_socket.flush();
    }
    // The events of the file loaded last: everything after its "start-file" (the previous
    // file's "end-file" comes before it).
    // Rests between rounds without decoding, so that it takes no CPU from the other player.
    void pause()
    {
        m_socket.write("{\"command\":[\"set_property\",\"pause\",true]}\n");
        m_socket.flush();
    }
    bool started() { return eventsOfNewFile().contains("\"event\":\"playback-restart\""); }
    bool failed() { return eventsOfNewFile().contains("\"reason\":\"error\""); }

private:
    QByteArray eventsOfNewFile()
    {
        m_buffer += m_socket.readAll();
        const qsizetype at = m_buffer.indexOf("\"event\":\"start-file\"");
        return at < 0 ? QByteArray() : m_buffer.mid(at);
    }

public:
private:
    QTemporaryDir m_dir;
    QString m_socketPath;
    QProcess m_process;
    QLocalSocket m_socket;
    QByteArray m_buffer;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The paired figures of one stream so far.
struct Pairing {
    double ours = 0;   // median ms, Tavrel
    double theirs = 0; // median ms, the mpv command
    double ratio = 0;  // ours / theirs
    double firstRatio = 0, secondRatio = 0, balancedRatio = 0;
};

Pairing pairing(const char *stream)
{
    Pairing p;
    const auto &a = g_samples[std::string("tavrel/") + stream];
    const auto &b = g_samples[std::string("mpv/") + stream];
    p.ours = median(a);
    p.theirs = median(b);
    p.ratio = p.theirs > 0 ? p.ours / p.theirs : 0;
    // A stream may favour whichever player opens first (or second) within a round, so the two are
    // also compared position by position: Tavrel's opens made first against the mpv command's
    // opens made first, and the same for second; the geometric mean of the two ratios cancels
    // the position effect.
    const auto &first = g_oursFirst[stream];
    std::vector<double> oursAt[2], theirsAt[2];
    for (size_t i = 0; i < std::min({a.size(), b.size(), first.size()}); ++i) {
        oursAt[first[i] ? 0 : 1].push_back(a[i]);
        theirsAt[first[i] ? 1 : 0].push_back(b[i]);
    }
    p.firstRatio = median(theirsAt[0]) > 0 ? median(oursAt[0]) / median(theirsAt[0]) : 0;
    p.secondRatio = median(theirsAt[1]) > 0 ? median(oursAt[1]) / median(theirsAt[1]) : 0;
    p.balancedRatio = std::sqrt(p.firstRatio * p.secondRatio);
    return p;
}

// Both players stay alive and take turns on the same stream, the order alternating from one
// round to the next, so that a drift in the machine's load or in where the live stream stands
// falls on both alike. Each pauses once it has shown its first frame, so that neither decodes
// while the other opens. The benchmark's own time is Tavrel's; both series are kept for the ratio.
void BM_FirstFramePaired(benchmark::State &state)
{
    const int kind = static_cast<int>(state.range(0));
    VideoPlayer::Config config;
    config.videoOutput = QStringLiteral("null");
    config.audioOutput = QStringLiteral("null");
    VideoPlayer player(config);
    bool started = false, failed = false;
    QObject::connect(&player, &VideoPlayer::bufferingChanged, [&](bool buffering) { started = !buffering; });
    QObject::connect(&player, &VideoPlayer::errorOccurred, [&](const QString &) { failed = true; });
    MpvCommand mpv;
    if (!mpv.start()) {
        state.SkipWithError("the mpv command did not start");
        return;
    }
    const std::string ours = std::string("tavrel/") + streamName(kind);
    const std::string theirs = std::string("mpv/") + streamName(kind);
    int round = 0;
    for (auto _ : state) {
        double oursMs = 0, theirsMs = 0;
        // Every open starts at the same point of the stream's clock: a live HLS playlist slides
        // every segment and a live TS joins wherever the broadcast stands, so the time to the
        // first frame depends on that point.
        const auto waitForPhase = [] {
            // Sleeps rather than polls, so that the wait takes no CPU from the players.
            const qint64 delay = (kPhaseMs - g_server->msIntoSegment() + kSegmentMs) % kSegmentMs;
            QThread::msleep(static_cast<unsigned long>(delay));
        };
        const auto runOurs = [&] {
            waitForPhase();
            started = failed = false;
            QElapsedTimer clock;
            clock.start();
            player.open({streamUrl(kind)});
            if (!waitUntil([&] { return started || failed; }) || failed)
                return false;
            oursMs = clock.nsecsElapsed() / 1e6;
            player.pause();
            return true;
        };
        const auto runTheirs = [&] {
            waitForPhase();
            QElapsedTimer clock;
            clock.start();
            mpv.load(streamUrl(kind));
            if (!waitUntil([&] { return mpv.started() || mpv.failed(); }) || !mpv.started())
                return false;
            theirsMs = clock.nsecsElapsed() / 1e6;
            mpv.pause();
            return true;
        };
        const bool oursFirst = round++ % 2 == 0;
        const bool ok = oursFirst ? (runOurs() && runTheirs()) : (runTheirs() && runOurs());
        if (!ok) {
            state.SkipWithError("a stream did not start");
            return;
        }
        record(state, ours, oursMs);
        g_samples[theirs].push_back(theirsMs);
        g_oursFirst[streamName(kind)].push_back(oursFirst);
    }
    // The comparison travels in the report, so the figures of several runs can be put together.
    const Pairing p = pairing(streamName(kind));
    state.counters["tavrel_median_ms"] = p.ours;
    state.counters["mpv_median_ms"] = p.theirs;
    state.counters["ratio"] = p.ratio;
    state.counters["ratio_position_balanced"] = p.balancedRatio;
}

void BM_TavrelViewFirstFrame(benchmark::State &state)
{
    const int kind = static_cast<int>(state.range(0));
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    VideoPlayer::Config config;
    config.audioOutput = QStringLiteral("null");
    VideoPlayer player(config);
    VideoView view(&player);
    view.resize(640, 360);
    view.show();
    waitUntil([&] { return view.isVisible() && view.windowHandle() && view.windowHandle()->isExposed(); }, 3000);
    int frames = 0;
    QObject::connect(&view, &VideoView::frameRendered, [&] { ++frames; });
    const std::string name = std::string("tavrel-view/") + streamName(kind);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        player.open({streamUrl(kind)});
        // The previous channel's last frames may still arrive: wait for a frame after the open
        // has cleared buffering.
        if (!waitUntil([&] { return !player.state().buffering; })) {
            state.SkipWithError("the stream did not start");
            return;
        }
        const int before = frames;
        if (!waitUntil([&] { return frames > before; })) {
            state.SkipWithError("no frame was drawn");
            return;
        }
        record(state, name, clock.nsecsElapsed() / 1e6);
    }
    state.counters["median_ms"] = median(g_samples[name]);
}

} // namespace

BENCHMARK(BM_FirstFramePaired)->Arg(0)->Arg(1)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TavrelViewFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kViewIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Without a display the headless figures are still measured.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QString ts = MediaFixtures::mpegTs();
    const QString hls = MediaFixtures::hlsFolder();
    if (ts.isEmpty() || hls.isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the stream fixtures\n");
        return 1;
    }
    g_server = std::make_unique<LiveStreamServer>(ts, hls, kSegmentMs / 1000.0);
    if (!g_server->isValid())
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The summary goes to standard error: standard output carries the report alone, which the
    // benchmark scripts read as JSON.
    std::fprintf(stderr, "\nOpen to first frame, median of %d (target: Tavrel / mpv <= 1.0)\n", kIterations);
    for (const char *stream : {"ts", "hls"}) {
        const Pairing p = pairing(stream);
        std::fprintf(stderr,
                     "  live %-3s  tavrel %7.1f ms   mpv %7.1f ms   ratio %.2f   (opened first %.2f, second %.2f, "
                     "position-balanced %.2f)",
                     stream, p.ours, p.theirs, p.ratio, p.firstRatio, p.secondRatio, p.balancedRatio);
        const double view = median(g_samples[std::string("tavrel-view/") + stream]);
        if (view > 0)
            std::fprintf(stderr, "   (drawn in a VideoView: %.1f ms)", view);
        std::fprintf(stderr, "\n");
        if (qEnvironmentVariableIsSet("TAVREL_BENCH_SAMPLES")) {
            const auto &a = g_samples[std::string("tavrel/") + stream];
            const auto &b = g_samples[std::string("mpv/") + stream];
            for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
                std::fprintf(stderr, "    round %2zu  tavrel %7.1f  mpv %7.1f\n", i, a[i], b[i]);
        }
    }
    g_server.reset();
    return 0;
}
