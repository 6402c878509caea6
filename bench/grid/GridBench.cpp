// Figures of the content grid with the benchmark catalogue (100,000 movies, 20,000 series):
// the look-up index, one filter pass per category switch, sort change and search keystroke, and
// the longest stall of the UI thread while the real screen loads the catalogue, switches
// categories, sorts and follows a typed search. The screen is measured twice: fed the parsed
// lists directly, and through the whole data path (the tavrel-demo program serving the benchmark
// files over HTTP on 127.0.0.1, the catalogue repository with its store, the content controller).
#include "blocs/HistoryWriter.h"
#include "blocs/ViewingHistoryWriter.h"
#include "blocs/catalogue/ContentGridIndex.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/content/RepositoryContentSource.h"
#include "core/AppValues.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/content/xtream/XtreamMappers.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/util/UtilRepository.h"
#include "store/BoxStore.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"
#include "views/contents/ContentGridView.h"
#include "views/contents/ContentItemModel.h"
#include "views/contents/ContentScreen.h"
#include "views/images/ImageCache.h"
#include "views/shell/MyApp.h"

#include "../support/StallMeter.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <sys/resource.h>

namespace {

QString dataDir()
{
    const char *dir = std::getenv("TAVREL_BENCH_DATA");
    return QString::fromLocal8Bit(dir ? dir : "/tmp/tavrel-bench-data");
}

ContentList loadList(const QString &file, bool series)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.load((dataDir() + QLatin1Char('/') + file).toStdString()).get(root) != simdjson::SUCCESS)
        return {};
    simdjson::dom::array array;
    if (root.get(array) != simdjson::SUCCESS)
        return {};
    const XtreamMappers::MovieMarks marks;
    auto list =
        series
            ? XtreamMappers::mapArray(array, [&](const JsonRecord &r) { return XtreamMappers::series(r, marks.marks); })
            : XtreamMappers::mapArray(array, [&](const JsonRecord &r) { return XtreamMappers::movie(r, marks); });
    return list ? *list : ContentList();
}

CategoryList categoriesOf(const ContentList &items)
{
    CategoryList categories;
    for (const QString &id :
         {CategoryModel::continueWatchingId, CategoryModel::allId, CategoryModel::favoritesId, CategoryModel::recentId})
        categories.append(std::shared_ptr<CategoryModel>(new CategoryModel{id, id}));
    QSet<QString> seen;
    for (const auto &item : items) {
        if (!seen.contains(item->categoryId)) {
            seen.insert(item->categoryId);
            categories.append(std::shared_ptr<CategoryModel>(
                new CategoryModel{item->categoryId, QStringLiteral("Group ") + item->categoryId}));
        }
    }
    return categories;
}

QStringList searchQueries()
{
    QFile queries(dataDir() + QStringLiteral("/queries.txt"));
    if (!queries.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(queries.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct Catalogue {
    ContentList movies, series;
    CategoryList movieCategories, seriesCategories;
    QStringList queries;
};

const Catalogue &catalogue()
{
    static const Catalogue data = [] {
        Catalogue c;
        c.movies = loadList(QStringLiteral("vod-100k.json"), false);
        c.series = loadList(QStringLiteral("series-20k.json"), true);
        // A few marks so the pseudo-categories have something to show.
        for (qsizetype i = 0; i < c.movies.size(); i += 97) {
            c.movies[i]->liked = true;
            c.movies[i]->watched = i % 2 == 0;
            c.movies[i]->progress = i % 3 == 0 ? 0.4 : 0.0;
        }
        c.movieCategories = categoriesOf(c.movies);
        c.seriesCategories = categoriesOf(c.series);
        c.queries = searchQueries();
        return c;
    }();
    return data;
}

class FixedSource final : public ContentSource {
public:
    CatalogueLists lists;
    QCoro::Task<std::optional<CatalogueLists>> parseM3U(QString) override
    {
        co_return std::optional<CatalogueLists>(lists);
    }
    QCoro::Task<CategoryList> getCategories(ContentsType kind) override
    {
        CategoryList copy = kind == ContentsType::movie ? lists.movieCategories : lists.seriesCategories;
        co_return copy;
    }
    QCoro::Task<ContentList> getContents(ContentsType kind) override
    {
        ContentList copy = kind == ContentsType::movie ? lists.movies : lists.series;
        co_return copy;
    }
    QCoro::Task<ChannelList> getChannels() override { co_return ChannelList(); }
};

class NoHistory final : public HistoryWriter {
public:
    QCoro::Task<bool> liked(ContentsType, QString) override { co_return true; }
    QCoro::Task<bool> watched(ContentsType, QString) override { co_return true; }
    QCoro::Task<bool> saveToContinueWatching(ContentsType, QString, double) override { co_return true; }
};

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Pages the UI thread touched for the first time: each costs a page fault, and on a machine that
// has just started (where fresh memory costs about 3 ms per MiB) far more than on a warm one.
long threadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Times every outermost event delivery, by the wall clock and by the UI thread's own CPU time, and
// counts the fresh pages it touched. On a loaded machine the wall figure includes time the thread
// waited for a core; the CPU figure is the work the screen itself did in one go.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        const QEvent::Type type = event->type();
        QString name = receiver ? QLatin1String(receiver->metaObject()->className()) : QString();
        if (receiver && receiver->parent())
            name += QStringLiteral(" in ") + QLatin1String(receiver->parent()->metaObject()->className());
        const long faults = threadPageFaults();
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        const bool result = QApplication::notify(receiver, event);
        note(double(clock.nsecsElapsed()) / 1e6, threadCpuMs() - cpu, threadPageFaults() - faults, name, type);
        --m_depth;
        return result;
    }
    // Work done outside an event delivery (a direct call from the benchmark) counts the same way.
    template <class Work> void timeCall(Work work)
    {
        const long faults = threadPageFaults();
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        ++m_depth;
        work();
        --m_depth;
        note(double(clock.nsecsElapsed()) / 1e6, threadCpuMs() - cpu, threadPageFaults() - faults,
             QStringLiteral("direct call"), QEvent::None);
    }
    void reset()
    {
        m_longestWall = m_longestCpu = m_freshMiB = 0;
        m_worst.clear();
    }
    double m_longestWall = 0;
    double m_longestCpu = 0;
    double m_freshMiB = 0; // the most fresh memory one event touched
    QString m_worst;

private:
    void note(double wall, double cpu, long faults, const QString &receiver, QEvent::Type type)
    {
        const double freshMiB = double(faults) * 4096.0 / (1024.0 * 1024.0);
        if (m_trace && (cpu > 5 || freshMiB > 2))
            fprintf(stderr, "  event %d to %s: %.1f ms wall, %.1f ms CPU, %.1f MiB fresh\n", int(type),
                    qPrintable(receiver), wall, cpu, freshMiB);
        m_longestWall = std::max(m_longestWall, wall);
        m_freshMiB = std::max(m_freshMiB, freshMiB);
        if (cpu > m_longestCpu) {
            m_longestCpu = cpu;
            m_worst = QStringLiteral("%1 event %2").arg(receiver).arg(int(type));
        }
    }
    int m_depth = 0;
    bool m_trace = qEnvironmentVariableIsSet("TAVREL_BENCH_TRACE");
};

TimedApplication *timedApp()
{
    return static_cast<TimedApplication *>(QCoreApplication::instance());
}

// The shared stall meter, which with TAVREL_BENCH_TRACE also says how much of each long stall the
// UI thread spent on its processor; starting it clears the application's event timings.
class GridStallMeter final {
public:
    GridStallMeter()
        : m_meter([this](qint64 gap) {
              const double cpu = threadCpuMs();
              if (m_trace && gap > 50)
                  fprintf(stderr, "  stall of %lld ms, %.1f ms of it on the UI thread's CPU\n",
                          static_cast<long long>(gap), cpu - m_cpu);
              m_cpu = cpu;
          })
    {
    }
    void start()
    {
        timedApp()->reset();
        m_cpu = threadCpuMs();
        m_meter.start();
    }
    qint64 stop() { return m_meter.stop(); }

private:
    double m_cpu = 0;
    bool m_trace = qEnvironmentVariableIsSet("TAVREL_BENCH_TRACE");
    StallMeter m_meter;
};

void BM_IndexBuild(benchmark::State &state)
{
    const auto &movies = catalogue().movies;
    for (auto _ : state)
        benchmark::DoNotOptimize(ContentGridIndex::build(movies));
    state.counters["items"] = double(movies.size());
}

void BM_CategorySwitchRows(benchmark::State &state)
{
    const auto &c = catalogue();
    const auto index = ContentGridIndex::build(c.movies);
    int i = 0;
    for (auto _ : state) {
        const ContentGridIndex::Query query{
            c.movieCategories[4 + (i++ % (c.movieCategories.size() - 4))]->id, {}, true, 0};
        benchmark::DoNotOptimize(index->rows(c.movies, query));
    }
}

void BM_SortChangeRows(benchmark::State &state)
{
    const auto &c = catalogue();
    const auto index = ContentGridIndex::build(c.movies);
    int mode = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(index->rows(c.movies, {CategoryModel::allId, {}, true, (mode++ % 4) + 1}));
}

void BM_SearchKeystrokeRows(benchmark::State &state)
{
    const auto &c = catalogue();
    const auto index = ContentGridIndex::build(c.movies);
    int i = 0;
    for (auto _ : state) {
        const QString query = c.queries.value(i++ % std::max<qsizetype>(1, c.queries.size())).left(3);
        benchmark::DoNotOptimize(index->rows(c.movies, {CategoryModel::allId, query, true, 3}));
    }
}

// The longest single piece of work of a phase: by the wall clock and by the UI thread's CPU time.
struct Work {
    double wall = 0;
    double cpu = 0;
    double freshMiB = 0;
};

Work work(const char *phase)
{
    const TimedApplication *app = timedApp();
    if (qEnvironmentVariableIsSet("TAVREL_BENCH_VERBOSE"))
        fprintf(stderr, "%s: longest %.1f ms wall, %.1f ms CPU (%s)\n", phase, app->m_longestWall, app->m_longestCpu,
                qPrintable(app->m_worst));
    return {app->m_longestWall, app->m_longestCpu, app->m_freshMiB};
}

// The whole screen on the UI thread, loading its catalogue through bloc: what a user would feel.
void measureScreen(benchmark::State &state, const std::shared_ptr<ContentBloc> &bloc, long before)
{
    // Only the queries: the data-path run must not hold the benchmark's own parsed copy.
    const QStringList queries = searchQueries();
    for (auto _ : state) {
        GridStallMeter meter;
        MyApp app;
        app.resize(1280, 720);
        ContentScreen::Services services;
        services.content = bloc;
        // The program's own picture cache, as the screen has it in the program.
        ImageCache images(ImageCache::programConfig());
        services.images = &images;
        auto *screen = new ContentScreen(ContentsType::movie, services, {});
        app.push(screen);
        app.show();
        QTest::qWait(50);

        meter.start();
        timedApp()->timeCall([&] { bloc->loadContents(); });
        const bool ready =
            QTest::qWaitFor([&] { return bloc->state().status == ContentProcessStatus::LOADED; }, 120000) &&
            QTest::qWaitFor([&] { return screen->isIndexReady(); }, 20000);
        if (!ready) {
            fprintf(stderr, "status %d, %lld movies, index %s\n", int(bloc->state().status),
                    static_cast<long long>(bloc->state().movies.size()), screen->isIndexReady() ? "ready" : "missing");
            state.SkipWithError("the catalogue did not load");
            return;
        }
        QTest::qWait(50);
        const qint64 loadStall = meter.stop();
        const Work loadWork = work("load");

        meter.start();
        for (int i = 0; i < 12; ++i) {
            timedApp()->timeCall([&] { screen->selectCategory(4 + i * 3); });
            QTest::qWait(60);
        }
        timedApp()->timeCall([&] { screen->selectCategory(1); });
        QTest::qWait(60);
        const qint64 categoryStall = meter.stop();
        const Work categoryWork = work("category");

        meter.start();
        for (int mode : {1, 2, 3, 4, 0}) {
            timedApp()->timeCall([&] { screen->setOrderMode(mode); });
            QTest::qWait(60);
        }
        const qint64 sortStall = meter.stop();
        const Work sortWork = work("sort");

        meter.start();
        // The first query some movie holds: typing it narrows the grid to a few rows rather than
        // to none.
        QString typed = QStringLiteral("Shadow");
        const auto &movies = bloc->state().movies;
        for (const QString &query : queries) {
            if (std::any_of(movies.begin(), movies.end(), [&](const auto &movie) {
                    return movie->title.contains(query, Qt::CaseInsensitive);
                })) {
                typed = query;
                break;
            }
        }
        for (int n = 1; n <= typed.size(); ++n) {
            timedApp()->timeCall([&] { bloc->searchTitle(true, typed.left(n)); });
            QTest::qWait(40);
        }
        if (!QTest::qWaitFor([&] { return bloc->state().searchTitle == typed; }, 5000)) {
            state.SkipWithError("the search did not arrive");
            return;
        }
        const qint64 searchStall = meter.stop();
        const Work searchWork = work("search");

        meter.start();
        for (int step = 0; step < 30; ++step) {
            screen->itemView()->verticalScrollBar()->setValue(screen->itemView()->verticalScrollBar()->value() + 600);
            QTest::qWait(16);
        }
        const qint64 scrollStall = meter.stop();
        const Work scrollWork = work("scroll");

        for (const auto &[name, w] : {std::pair{"load", loadWork},
                                      {"category", categoryWork},
                                      {"sort", sortWork},
                                      {"search", searchWork},
                                      {"scroll", scrollWork}}) {
            state.counters[std::string("event_wall_") + name + "_ms"] = w.wall;
            state.counters[std::string("event_cpu_") + name + "_ms"] = w.cpu;
            state.counters[std::string("event_fresh_") + name + "_MiB"] = w.freshMiB;
        }
        state.counters["stall_load_ms"] = double(loadStall);
        state.counters["stall_category_ms"] = double(categoryStall);
        state.counters["stall_sort_ms"] = double(sortStall);
        state.counters["stall_search_ms"] = double(searchStall);
        state.counters["stall_scroll_ms"] = double(scrollStall);
        state.counters["shown_after_search"] = double(screen->itemModel()->rowCount());
        state.counters["rss_MiB"] = double(residentKiB()) / 1024.0;
        state.counters["rss_before_screen_MiB"] = double(before) / 1024.0;
        state.counters["movies"] = double(bloc->state().movies.size());
        state.counters["series"] = double(bloc->state().series.size());
        state.counters["channels"] = double(bloc->state().channels.size());
        bloc->clearSearch(true);
        QTest::qWait(50);
    }
}

void BM_ScreenUiStall(benchmark::State &state)
{
    const auto &c = catalogue();
    const long before = residentKiB();
    auto source = std::make_shared<FixedSource>();
    source->lists.movies = c.movies;
    source->lists.series = c.series;
    source->lists.movieCategories = c.movieCategories;
    source->lists.seriesCategories = c.seriesCategories;
    auto bloc = std::make_shared<ContentBloc>(source, std::make_shared<NoHistory>(), nullptr);
    measureScreen(state, bloc, before);
}

// The demo program in its own process (so its copy of the files is not counted in this
// process's memory), serving the benchmark catalogue on a loopback port.
class DemoProcess final {
public:
    bool start(int port)
    {
        m_process.setProgram(QStringLiteral(TAVREL_DEMO_PROGRAM));
        m_process.setArguments({QStringLiteral("--port"), QString::number(port), QStringLiteral("--catalogue"),
                                dataDir(), QStringLiteral("--data"), m_dir.filePath(QStringLiteral("data")),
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
                probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
                return probe.waitForConnected(100);
            },
            30000);
        // A demo that could not take the port has ended: whatever answers there is not ours.
        return answered && m_process.state() == QProcess::Running;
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
};

// The same screen with the catalogue coming the way the program gets it: the Xtream answers of
// the demo over HTTP into the catalogue repository (a fresh store, so nothing is cached), through
// the content controller: 30,000 channels, 100,000 movies and 20,000 series in all.
void BM_ScreenUiStallFromDemo(benchmark::State &state)
{
    // A port free right now, so that tests running beside the benchmark cannot stand in for it.
    int port = 0;
    {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            port = probe.serverPort();
    }
    DemoProcess demo;
    if (!demo.start(port)) {
        state.SkipWithError("tavrel-demo did not start");
        return;
    }
    QTemporaryDir home;
    AppValues &values = AppValues::instance();
    values.localDataPath = home.filePath(QStringLiteral("localData"));
    values.xtreamApiUrl = QStringLiteral("http://127.0.0.1:%1/player_api.php?username=demo&password=demo").arg(port);
    values.isM3uPlaylist = false;
    const long before = residentKiB();
    {
        auto storage = std::make_shared<StorageRepository>();
        if (!QCoro::waitFor(storage->initCoreStorage()) ||
            !QCoro::waitFor(storage->initDataStroage(QStringLiteral("bench")))) {
            state.SkipWithError("the store did not open");
            return;
        }
        auto repository =
            std::make_shared<ContentRepository>(storage, std::make_shared<UtilRepository>(storage),
                                                std::make_shared<Settings>(storage), &AppValues::instance());
        auto history = std::make_shared<ViewingHistoryWriter>(std::make_shared<ViewingHistory>(storage));
        auto bloc =
            std::make_shared<ContentBloc>(std::make_shared<RepositoryContentSource>(repository), history, storage);
        measureScreen(state, bloc, before);
        storage->flush();
    }
    BoxStore::closeAll();
}

} // namespace

// First, so that its memory figure is the process's own with nothing left over from the others.
BENCHMARK(BM_ScreenUiStallFromDemo)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CategorySwitchRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortChangeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystrokeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenUiStall)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!QFile::exists(dataDir() + QStringLiteral("/vod-100k.json"))) {
        fprintf(stderr, "benchmark catalogue missing under %s (run gen.py)\n", qPrintable(dataDir()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
