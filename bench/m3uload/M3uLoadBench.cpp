// The first load of a large M3U playlist through the program's own screens: a playlist of
// 100,000 live channels opened on the live-TV screen and one of 100,000 movies opened on the movie
// grid, each served by the tavrel-demo program over HTTP on 127.0.0.1 into a fresh store (nothing
// cached), through the catalogue repository and the content controller. Figures:
//  - first_rows_ms: from the load request to the first paint of the screen's list with rows in it;
//  - stall_ms: the longest gap of the UI thread's 1 ms ticks on the way (what a user feels);
//  - event_wall_ms / event_cpu_ms: the longest single event delivery by the wall clock and by the
//    UI thread's own CPU time (on a busy machine the wall figure counts time spent waiting for a
//    core), and what it was.
// The two playlists are cut from the benchmark's 500,000-entry playlist: its first 100,000 live
// entries and its first 100,000 movie entries, in their order.
#include "blocs/ViewingHistoryWriter.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/content/RepositoryContentSource.h"
#include "core/AppValues.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/util/UtilRepository.h"
#include "store/BoxStore.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"
#include "views/base/ScreenStack.h"
#include "views/channels/ChannelsScreen.h"
#include "views/contents/ContentGridView.h"
#include "views/contents/ContentItemModel.h"
#include "views/contents/ContentScreen.h"
#include "views/images/ImageCache.h"

#include "../support/EventWait.h"
#include "../support/StallMeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

QString dataDir()
{
    const char *dir = std::getenv("TAVREL_BENCH_DATA");
    return QString::fromLocal8Bit(dir ? dir : "/tmp/tavrel-bench-data");
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times every outermost event delivery by the wall clock and by the UI thread's CPU time.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        const QEvent::Type type = event->type();
        const char *name = receiver ? receiver->metaObject()->className() : "?";
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        const bool result = QApplication::notify(receiver, event);
        const double wall = double(clock.nsecsElapsed()) / 1e6;
        const double used = threadCpuMs() - cpu;
        --m_depth;
        if (m_trace && used > 5)
            fprintf(stderr, "  event %d to %s: %.1f ms wall, %.1f ms CPU\n", int(type), name, wall, used);
        longestWall = std::max(longestWall, wall);
        if (used > longestCpu) {
            longestCpu = used;
            worst = QStringLiteral("%1 event %2").arg(QLatin1String(name)).arg(int(type));
        }
        return result;
    }
    void reset()
    {
        longestWall = longestCpu = 0;
        worst.clear();
    }
    double longestWall = 0;
    double longestCpu = 0;
    QString worst;

private:
    int m_depth = 0;
    bool m_trace = qEnvironmentVariableIsSet("TAVREL_BENCH_TRACE");
};

TimedApplication *timedApp()
{
    return static_cast<TimedApplication *>(QCoreApplication::instance());
}

// Notes the first paint of a list's viewport while its model has rows.
class FirstRows final : public QObject {
public:
    void watch(QListView *view)
    {
        m_views.append(view);
        view->viewport()->installEventFilter(this);
    }
    qint64 shownAt = -1;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && shownAt < 0) {
            for (const QPointer<QListView> &view : std::as_const(m_views)) {
                if (view && view->viewport() == watched && view->model() && view->model()->rowCount() > 0)
                    shownAt = clock.elapsed();
            }
        }
        return false;
    }

private:
    QList<QPointer<QListView>> m_views;
};

// The two playlists, cut once from the 500,000-entry one into a folder the demo serves.
struct Playlists {
    QTemporaryDir folder;
    bool ok = false;
    Playlists()
    {
        QFile all(dataDir() + QStringLiteral("/playlist-500k.m3u"));
        if (!folder.isValid() || !all.open(QIODevice::ReadOnly))
            return;
        QFile channels(folder.filePath(QStringLiteral("channels-100k.m3u")));
        QFile movies(folder.filePath(QStringLiteral("movies-100k.m3u")));
        if (!channels.open(QIODevice::WriteOnly) || !movies.open(QIODevice::WriteOnly))
            return;
        channels.write("#EXTM3U\n");
        movies.write("#EXTM3U\n");
        int liveCount = 0;
        int movieCount = 0;
        QByteArray info;
        while (!all.atEnd() && (liveCount < 100000 || movieCount < 100000)) {
            const QByteArray line = all.readLine();
            if (line.startsWith("#EXTINF")) {
                info = line;
                continue;
            }
            if (info.isEmpty() || line.startsWith('#'))
                continue;
            if (line.contains("/live/") && liveCount < 100000) {
                channels.write(info + line);
                ++liveCount;
            } else if (line.contains("/movie/") && movieCount < 100000) {
                movies.write(info + line);
                ++movieCount;
            }
            info.clear();
        }
        ok = liveCount == 100000 && movieCount == 100000;
        if (!ok)
            fprintf(stderr, "playlist-500k.m3u held %d live and %d movie entries\n", liveCount, movieCount);
    }
};

Playlists &playlists()
{
    static Playlists lists;
    return lists;
}

// The demo program in its own process, serving the playlists on a free loopback port.
class DemoProcess final {
public:
    bool start(const QString &lists)
    {
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            m_port = probe.serverPort();
        }
        m_process.setProgram(QStringLiteral(TAVREL_DEMO_PROGRAM));
        m_process.setArguments({QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--lists"), lists,
                                QStringLiteral("--data"), m_dir.filePath(QStringLiteral("data")),
                                QStringLiteral("--media"), m_dir.filePath(QStringLiteral("media")),
                                QStringLiteral("--no-prepare")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        const bool answered = QTest::qWaitFor(
            [&] {
                if (m_process.state() != QProcess::Running)
                    return true;
                QTcpSocket probe;
                probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
                return probe.waitForConnected(100);
            },
            30000);
        return answered && m_process.state() == QProcess::Running;
    }
    QString url(const QString &name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/lists/files/%2").arg(m_port).arg(name);
    }
    ~DemoProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// A fresh store and the whole data path for one playlist.
struct Road {
    QTemporaryDir home;
    std::shared_ptr<StorageRepository> storage;
    std::shared_ptr<ContentRepository> repository;
    std::shared_ptr<ContentBloc> bloc;
    bool open(const QString &playlist)
    {
        AppValues &values = AppValues::instance();
        values.localDataPath = home.filePath(QStringLiteral("localData"));
        values.isM3uPlaylist = true;
        storage = std::make_shared<StorageRepository>();
        if (!QCoro::waitFor(storage->initCoreStorage()) || !QCoro::waitFor(storage->initDataStroage(playlist)))
            return false;
        repository = std::make_shared<ContentRepository>(storage, std::make_shared<UtilRepository>(storage),
                                                         std::make_shared<Settings>(storage), &AppValues::instance());
        auto history = std::make_shared<ViewingHistoryWriter>(std::make_shared<ViewingHistory>(storage));
        bloc = std::make_shared<ContentBloc>(std::make_shared<RepositoryContentSource>(repository), history, storage);
        return true;
    }
    ~Road()
    {
        bloc.reset();
        repository.reset();
        if (storage)
            storage->flush();
        storage.reset();
        BoxStore::closeAll();
    }
};

enum class Screen { Live, Movies };

void measureFirstLoad(benchmark::State &state, Screen which, const QString &file)
{
    if (!playlists().ok) {
        state.SkipWithError("playlist-500k.m3u missing: run the dataset generator");
        return;
    }
    DemoProcess demo;
    if (!demo.start(playlists().folder.path())) {
        state.SkipWithError("tavrel-demo did not start");
        return;
    }
    for (auto _ : state) {
        Road road;
        if (!road.open(which == Screen::Live ? QStringLiteral("live") : QStringLiteral("movies"))) {
            state.SkipWithError("the store did not open");
            return;
        }
        ScreenStack stack;
        stack.resize(1280, 720);
        ImageCache images(ImageCache::programConfig());
        FirstRows rows;
        std::function<size_t()> loadedCount;
        if (which == Screen::Live) {
            ChannelsScreen::Services services;
            services.content = road.bloc;
            services.settings = std::make_shared<Settings>(road.storage);
            services.images = &images;
            auto *screen = new ChannelsScreen(services, {});
            rows.watch(screen->categoryView());
            rows.watch(screen->channelView());
            stack.push(screen);
            loadedCount = [&] { return size_t(road.bloc->state().channels.size()); };
        } else {
            ContentScreen::Services services;
            services.content = road.bloc;
            services.settings = std::make_shared<Settings>(road.storage);
            services.values = &AppValues::instance();
            services.images = &images;
            auto *screen = new ContentScreen(ContentsType::movie, services, {});
            rows.watch(screen->itemView());
            stack.push(screen);
            loadedCount = [&] { return size_t(road.bloc->state().movies.size()); };
        }
        stack.show();
        QTest::qWait(100);

        qint64 loadedAt = -1;
        QObject listening;
        road.bloc->listen(
            [&](const ContentState &s) {
                if (s.status == ContentProcessStatus::LOADED && loadedAt < 0)
                    loadedAt = rows.clock.elapsed();
            },
            &listening);
        StallMeter gaps;
        timedApp()->reset();
        gaps.start();
        rows.clock.start();
        road.bloc->loadContents(demo.url(file));
        const bool shown = waitForEvents([&] { return rows.shownAt >= 0; }, 60000);
        const double firstRows = double(rows.shownAt);
        // The way on: whatever the screen still does once the first rows are up.
        waitForEvents(500);
        const qint64 stall = gaps.stop();
        // The catalogue was published (the screen may have moved the controller on since, to
        // preview its first channel).
        if (!shown || loadedAt < 0) {
            state.SkipWithError("no rows were shown");
            return;
        }
        if (qEnvironmentVariableIsSet("TAVREL_BENCH_VERBOSE"))
            fprintf(stderr, "%s: longest event %.1f ms wall, %.1f ms CPU (%s)\n", qPrintable(file),
                    timedApp()->longestWall, timedApp()->longestCpu, qPrintable(timedApp()->worst));
        state.counters["first_rows_ms"] = firstRows;
        state.counters["loaded_ms"] = double(loadedAt); // the catalogue published, before the screen drew it
        state.counters["stall_ms"] = double(stall);
        state.counters["event_wall_ms"] = timedApp()->longestWall;
        state.counters["event_cpu_ms"] = timedApp()->longestCpu;
        state.counters["entries"] = double(loadedCount());
    }
}

void BM_M3uChannels100kFirstLoad(benchmark::State &state)
{
    measureFirstLoad(state, Screen::Live, QStringLiteral("channels-100k.m3u"));
}

void BM_M3uMovies100kFirstLoad(benchmark::State &state)
{
    measureFirstLoad(state, Screen::Movies, QStringLiteral("movies-100k.m3u"));
}

} // namespace

BENCHMARK(BM_M3uChannels100kFirstLoad)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_M3uMovies100kFirstLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
