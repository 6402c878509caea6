// Four live channels of the demo on the multiview page, in a 1280x720 window (four tiles of
// about 640x360), with real libmpv decoding in software and drawing through the video views:
//   - the program's CPU time over 20 s of playing, in percent of one core (target < 100 %);
//   - its resident memory while the four play (target < 400 MiB);
//   - how long the sound takes to move to a newly focused tile: from the arrow key to decoded
//     sound reaching the new tile's (silent) audio output and none the old one's (target < 300 ms);
//   - frames drawn per tile and second, so that a low CPU figure cannot hide tiles that stopped.
// The demo provider runs as a process of its own, so its streaming is not counted. Without a
// display the program starts itself again under a virtual one (xvfb-run).
#include "core/AppValues.h"
#include "models/ChannelModel.h"
#include "player/LiveRecovery.h"
#include "player/PlaybackService.h"
#include "player/PlayerRepository.h"
#include "player/VideoPlayer.h"
#include "player/VideoView.h"
#include "views/base/ScreenStack.h"
#include "views/multiview/MultiviewScreen.h"
#include "views/multiview/MultiviewSet.h"
#include "views/multiview/MultiviewTile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {

constexpr int kChannels[] = {101, 102, 104, 107};
constexpr double kMeasureSeconds = 20;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// "VmRSS" or "VmHWM" of this process, in MiB.
double statusMiB(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

template <typename Done> bool runUntil(Done done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void runFor(int ms)
{
    runUntil([] { return false; }, ms);
}

// Sound really reaches the (silent) audio output of the tile's player.
bool hasSound(const MultiviewTile *tile)
{
    return tile->player()->isSoundFlowing();
}

// The threads of this process with the most CPU time, "name=seconds", for the report's reader.
QString busiestThreads()
{
    QList<QPair<double, QString>> threads;
    const long ticks = sysconf(_SC_CLK_TCK);
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const int open = text.indexOf('('), close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (open < 0 || close < 0 || fields.size() < 13)
            continue;
        const double seconds = (fields[11].toDouble() + fields[12].toDouble()) / double(ticks);
        threads.append({seconds, QString::fromUtf8(text.mid(open + 1, close - open - 1))});
    }
    std::sort(threads.begin(), threads.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList out;
    for (int i = 0; i < threads.size() && i < 12; ++i)
        out << QStringLiteral("%1=%2").arg(threads[i].second).arg(threads[i].first, 0, 'f', 1);
    return out.join(QLatin1Char(' '));
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct Demo {
    QProcess process;
    QString base;
    bool start()
    {
        const int port = freePort();
        const QString media = QDir::tempPath() + QStringLiteral("/tavrel-bench-multiview-media");
        QDir().mkpath(media);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TAVREL_DEMO_PROGRAM),
                      {QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"),
                       QDir::tempPath() + QStringLiteral("/tavrel-bench-multiview-data"), QStringLiteral("--media"),
                       media, QStringLiteral("--no-prepare")});
        if (!process.waitForStarted(5000))
            return false;
        base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        // Ready once the login answers; each clip is made on its first request (cached after).
        QNetworkAccessManager network;
        return runUntil(
            [&] {
                QNetworkReply *reply = network.get(
                    QNetworkRequest(QUrl(base + QStringLiteral("/player_api.php?username=demo&password=demo"))));
                runUntil([reply] { return reply->isFinished(); }, 2000);
                const bool ok = reply->error() == QNetworkReply::NoError;
                reply->deleteLater();
                if (!ok)
                    runFor(200);
                return ok;
            },
            20000);
    }
    ~Demo()
    {
        process.kill();
        process.waitForFinished(3000);
    }
};

void BM_FourTiles(benchmark::State &state)
{
    for (auto _ : state) {
        Demo demo;
        if (!demo.start()) {
            state.SkipWithError("the demo provider did not start");
            return;
        }
        AppValues::instance().isM3uPlaylist = true;
        VideoPlayer::Config config;
        config.audioOutput = QStringLiteral("null");
        auto playback = std::make_shared<PlaybackService>(
            std::make_shared<PlayerRepository>(nullptr, nullptr, &AppValues::instance()), config);
        auto set = std::make_shared<MultiviewSet>();
        for (int id : kChannels) {
            const QString url = QStringLiteral("%1/live/demo/demo/%2.ts").arg(demo.base).arg(id);
            set->add(std::make_shared<ChannelModel>(ChannelModel{.id = QString::number(id), .m3uUrl = url}));
        }
        set->setFocus(0);
        ScreenStack stack;
        stack.resize(1280, 720);
        MultiviewScreen::Services services;
        services.playback = playback;
        services.set = set;
        auto *page = new MultiviewScreen(services);
        stack.push(page);
        stack.show();
        const auto allPlaying = [page] {
            for (const MultiviewTile *tile : page->tiles())
                if (tile->recovery()->state() != LiveRecovery::State::playing)
                    return false;
            return page->tiles().size() == 4;
        };
        if (!runUntil(allPlaying, 120000)) {
            state.SkipWithError("the four tiles did not all play");
            return;
        }
        runFor(3000); // past the opening work
        std::vector<int> framesBefore;
        for (const MultiviewTile *tile : page->tiles())
            framesBefore.push_back(tile->videoView()->renderedFrames());
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        double rss = 0;
        runUntil(
            [&] {
                rss = std::max(rss, statusMiB("VmRSS:"));
                return wall.elapsed() >= kMeasureSeconds * 1000;
            },
            int(kMeasureSeconds * 1000) + 5000);
        const double seconds = wall.elapsed() / 1000.0;
        const double cpuPercent = 100.0 * (cpuSeconds() - cpu0) / seconds;
        double slowestFps = 1e9;
        for (int i = 0; i < page->tiles().size(); ++i)
            slowestFps = std::min(
                slowestFps, (page->tiles()[i]->videoView()->renderedFrames() - framesBefore[size_t(i)]) / seconds);

        // The sound follows the focus round the grid: right, down, left, up, and again.
        const int keys[] = {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up};
        std::vector<double> switches;
        for (int round = 0; round < 2; ++round) {
            for (int key : keys) {
                const int from = page->focusIndex();
                QElapsedTimer clock;
                clock.start();
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(page, &press);
                const int to = page->focusIndex();
                const bool moved =
                    runUntil([&] { return hasSound(page->tiles()[to]) && !hasSound(page->tiles()[from]); }, 5000);
                switches.push_back(moved ? clock.nsecsElapsed() / 1e6 : 5000);
                runFor(1500);
            }
        }
        std::fprintf(stderr, "busiest threads (CPU seconds): %s\n", qPrintable(busiestThreads()));
        std::sort(switches.begin(), switches.end());
        const double median = switches[switches.size() / 2];
        state.SetIterationTime(median / 1000.0);
        state.counters["cpu_percent_of_one_core"] = cpuPercent;
        state.counters["cpu_target_max_percent"] = 100;
        state.counters["rss_mib"] = rss;
        state.counters["rss_target_max_mib"] = 400;
        state.counters["focus_switch_ms_median"] = median;
        state.counters["focus_switch_ms_max"] = switches.back();
        state.counters["focus_switch_target_max_ms"] = 300;
        state.counters["slowest_tile_fps"] = slowestFps;
        state.counters["load_average_1min"] = [] {
            double load[1] = {0};
            return getloadavg(load, 1) == 1 ? load[0] : -1;
        }();
    }
}

} // namespace

BENCHMARK(BM_FourTiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The video views need a real display with OpenGL: without one, run again under Xvfb.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("TAVREL_BENCH_XVFB")) {
        qputenv("TAVREL_BENCH_XVFB", "1");
        std::vector<char *> args{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"), const_cast<char *>("-s"),
                                 const_cast<char *>("-screen 0 1920x1080x24")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::perror("xvfb-run");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
