// Figures of the search screen over the benchmark catalogue (30,000 channels, 100,000 movies,
// 20,000 series), served by the tavrel-demo program over HTTP on 127.0.0.1 and loaded through the
// catalogue repository and the content controller, as the program gets it:
//  - one keystroke's filtering: the title index of the three lists against the typed text, and
//    the same work done the plain way (lower-cased comparison per title) as a baseline;
//  - keystroke to redrawn results on the real screen: the screen's rebuild on the new text, and
//    the rebuild with a full repaint of the page, per keystroke (p50, p99, max);
//  - the longest stall of the UI thread while the catalogue loads with the screen open (its
//    indexes are built on a worker) and while a query is typed.
#include "blocs/ViewingHistoryWriter.h"
#include "blocs/catalogue/CatalogueIndex.h"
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
#include "views/images/ImageCache.h"
#include "views/search/SearchItems.h"
#include "views/search/SearchScreen.h"
#include "views/widgets/SearchView.h"

#include "../support/StallMeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kPort = 18797;

QString dataDir()
{
    const char *dir = std::getenv("TAVREL_BENCH_DATA");
    return QString::fromLocal8Bit(dir ? dir : "/tmp/tavrel-bench-data");
}

QStringList searchQueries()
{
    QFile queries(dataDir() + QStringLiteral("/queries.txt"));
    if (!queries.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(queries.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every prefix of every query: what the screen sees while the queries are typed.
QStringList keystrokes()
{
    QStringList out;
    for (const QString &query : searchQueries()) {
        for (int n = 1; n <= query.size(); ++n)
            out << query.left(n);
    }
    return out;
}

// CPU time of this thread, in ms: on a loaded machine the wall clock also counts the time other
// processes held the core, so both are given.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Figures {
    std::vector<double> ms;
    void add(double value) { ms.push_back(value); }
    double at(double fraction) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(fraction * double(sorted.size())))];
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// The demo program in its own process, serving the benchmark catalogue on a loopback port.
class DemoProcess final {
public:
    bool start()
    {
        m_process.setProgram(QStringLiteral(TAVREL_DEMO_PROGRAM));
        m_process.setArguments({QStringLiteral("--port"), QString::number(kPort), QStringLiteral("--catalogue"),
                                dataDir(), QStringLiteral("--data"), m_dir.filePath(QStringLiteral("data")),
                                QStringLiteral("--media"), m_dir.filePath(QStringLiteral("media")),
                                QStringLiteral("--no-prepare")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        return QTest::qWaitFor(
            [&] {
                QTcpSocket probe;
                probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(kPort));
                return probe.waitForConnected(100);
            },
            30000);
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

// The catalogue through the whole data path, loaded once for all the figures.
struct World {
    DemoProcess demo;
    QTemporaryDir home;
    std::shared_ptr<StorageRepository> storage;
    std::shared_ptr<ContentBloc> bloc;
    bool ready = false;

    World()
    {
        if (!demo.start())
            return;
        AppValues &values = AppValues::instance();
        values.localDataPath = home.filePath(QStringLiteral("localData"));
        values.xtreamApiUrl =
            QStringLiteral("http://127.0.0.1:%1/player_api.php?username=demo&password=demo").arg(kPort);
        values.isM3uPlaylist = false;
        storage = std::make_shared<StorageRepository>();
        if (!QCoro::waitFor(storage->initCoreStorage()) ||
            !QCoro::waitFor(storage->initDataStroage(QStringLiteral("bench"))))
            return;
        auto repository =
            std::make_shared<ContentRepository>(storage, std::make_shared<UtilRepository>(storage),
                                                std::make_shared<Settings>(storage), &AppValues::instance());
        auto history = std::make_shared<ViewingHistoryWriter>(std::make_shared<ViewingHistory>(storage));
        bloc = std::make_shared<ContentBloc>(std::make_shared<RepositoryContentSource>(repository), history, storage);
        ready = true;
    }
};

World &world()
{
    static World w;
    return w;
}

bool loaded(World &w)
{
    if (w.bloc->state().status == ContentProcessStatus::LOADED)
        return true;
    w.bloc->loadContents();
    return QTest::qWaitFor([&] { return w.bloc->state().status == ContentProcessStatus::LOADED; }, 180000);
}

// One keystroke over the three lists: the title indexes against the text.
void BM_KeystrokeIndexed(benchmark::State &state)
{
    World &w = world();
    if (!w.ready || !loaded(w)) {
        state.SkipWithError("the catalogue did not load");
        return;
    }
    const ContentState &s = w.bloc->state();
    // The title indexes the catalogue was loaded with, shared by every screen.
    const auto index = s.index ? s.index : CatalogueIndex::build(s);
    const TitleIndex *channels = &index->channelTitles;
    const TitleIndex *movies = &index->movies->titles();
    const TitleIndex *series = &index->series->titles();
    const QStringList typed = keystrokes();
    Figures figures, first, later, narrowed, narrowedCpu, fullCpu;
    size_t found = 0;
    for (auto _ : state) {
        std::vector<int> a, b, c;
        for (const QString &text : typed) {
            QElapsedTimer clock;
            double cpu = threadCpuMs();
            clock.start();
            // Every keystroke against the whole lists...
            const auto fa = channels->find(text);
            const auto fb = movies->find(text);
            const auto fc = series->find(text);
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            figures.add(ms);
            fullCpu.add(threadCpuMs() - cpu);
            (text.size() == 1 ? first : later).add(ms);
            found += fa.size() + fb.size() + fc.size();
            // ...and as the screen does it: a letter added narrows the last result.
            clock.restart();
            cpu = threadCpuMs();
            const bool narrows = text.size() > 1;
            a = channels->find(text, narrows ? &a : nullptr);
            b = movies->find(text, narrows ? &b : nullptr);
            c = series->find(text, narrows ? &c : nullptr);
            narrowed.add(double(clock.nsecsElapsed()) / 1e6);
            narrowedCpu.add(threadCpuMs() - cpu);
        }
    }
    state.counters["first_letter_p50_ms"] = first.at(0.5);
    state.counters["later_p50_ms"] = later.at(0.5);
    state.counters["narrowed_p50_ms"] = narrowed.at(0.5);
    state.counters["narrowed_p99_ms"] = narrowed.at(0.99);
    state.counters["cpu_p99_ms"] = fullCpu.at(0.99);
    state.counters["narrowed_cpu_p50_ms"] = narrowedCpu.at(0.5);
    state.counters["narrowed_cpu_p99_ms"] = narrowedCpu.at(0.99);
    benchmark::DoNotOptimize(found);
    state.counters["titles"] = double(channels->size() + movies->size() + series->size());
    state.counters["keystrokes"] = double(figures.ms.size());
    state.counters["p50_ms"] = figures.at(0.5);
    state.counters["p99_ms"] = figures.at(0.99);
    state.counters["max_ms"] = figures.max();
}

// The baseline: each title lower-cased and compared on every keystroke.
void BM_KeystrokePlainBaseline(benchmark::State &state)
{
    World &w = world();
    if (!w.ready || !loaded(w)) {
        state.SkipWithError("the catalogue did not load");
        return;
    }
    const ContentState &s = w.bloc->state();
    const QStringList typed = keystrokes();
    Figures figures;
    size_t found = 0;
    const auto scan = [](const auto &list, const QString &needle) {
        size_t n = 0;
        for (const auto &record : list)
            n += record->title.toLower().contains(needle) ? 1 : 0;
        return n;
    };
    for (auto _ : state) {
        for (const QString &text : typed) {
            QElapsedTimer clock;
            clock.start();
            const QString needle = text.toLower();
            found += scan(s.channels, needle) + scan(s.movies, needle) + scan(s.series, needle);
            figures.add(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["p50_ms"] = figures.at(0.5);
    state.counters["p99_ms"] = figures.at(0.99);
}

// The real screen: the catalogue loads with it open, then the queries are typed at a brisk pace.
void BM_ScreenKeystrokeToRedraw(benchmark::State &state)
{
    World &w = world();
    if (!w.ready) {
        state.SkipWithError("tavrel-demo did not start");
        return;
    }
    const QStringList queries = searchQueries();
    for (auto _ : state) {
        w.bloc->clear();
        QTest::qWait(50);
        // Listeners run in the order they subscribed: one just before the screen's and one just
        // after it time the screen's own work on each published state.
        QElapsedTimer clock;
        qint64 before = 0;
        double beforeCpu = 0;
        Figures rebuild, redraw, sendToShown, rebuildCpu, redrawCpu;
        QString pending;
        qint64 sentAt = 0;
        int missed = 0;
        QObject context;
        w.bloc->listen(
            [&](const ContentState &) {
                before = clock.nsecsElapsed();
                beforeCpu = threadCpuMs();
            },
            &context);
        ScreenStack stack;
        stack.resize(1280, 720);
        SearchScreen::Services services;
        services.content = w.bloc;
        // The program's own picture cache, as the screen has it in the program.
        ImageCache images(ImageCache::programConfig());
        services.images = &images;
        services.settings = std::make_shared<Settings>(w.storage);
        auto *screen = new SearchScreen(services);
        stack.push(screen);
        stack.show();
        w.bloc->listen(
            [&](const ContentState &s) {
                if (pending.isEmpty() || s.secondSearchTitle != pending || s.status != ContentProcessStatus::SEARCHED)
                    return;
                const qint64 rebuilt = clock.nsecsElapsed();
                const double rebuiltCpu = threadCpuMs();
                screen->repaint();
                const qint64 painted = clock.nsecsElapsed();
                rebuildCpu.add(rebuiltCpu - beforeCpu);
                redrawCpu.add(threadCpuMs() - beforeCpu);
                rebuild.add(double(rebuilt - before) / 1e6);
                redraw.add(double(painted - before) / 1e6);
                sendToShown.add(double(painted - sentAt) / 1e6);
                pending.clear();
            },
            &context);
        clock.start();
        QTest::qWait(50);

        StallMeter meter;
        meter.start();
        w.bloc->loadContents();
        const bool ready =
            QTest::qWaitFor([&] { return w.bloc->state().status == ContentProcessStatus::LOADED; }, 180000) &&
            QTest::qWaitFor([&] { return screen->isIndexReady(); }, 30000);
        QTest::qWait(50);
        const qint64 loadStall = meter.stop();
        if (!ready) {
            state.SkipWithError("the catalogue did not load");
            return;
        }

        meter.start();
        QLineEdit *field = screen->searchView()->field();
        for (const QString &query : queries) {
            for (int n = 1; n <= query.size(); ++n) {
                pending = query.left(n);
                sentAt = clock.nsecsElapsed();
                field->setText(pending);
                emit field->textEdited(pending);
                if (!QTest::qWaitFor([&] { return pending.isEmpty(); }, 2000)) {
                    ++missed; // the text never came back as published (a dropped state)
                    pending.clear();
                }
                QTest::qWait(30);
            }
        }
        const qint64 typingStall = meter.stop();
        state.counters["keystrokes"] = double(rebuild.ms.size());
        state.counters["missed"] = double(missed);
        state.counters["rebuild_p50_ms"] = rebuild.at(0.5);
        state.counters["rebuild_p99_ms"] = rebuild.at(0.99);
        state.counters["rebuild_max_ms"] = rebuild.max();
        state.counters["rebuild_cpu_p99_ms"] = rebuildCpu.at(0.99);
        state.counters["redraw_cpu_p50_ms"] = redrawCpu.at(0.5);
        state.counters["redraw_cpu_p99_ms"] = redrawCpu.at(0.99);
        state.counters["redraw_p50_ms"] = redraw.at(0.5);
        state.counters["redraw_p99_ms"] = redraw.at(0.99);
        state.counters["keystroke_to_shown_p99_ms"] = sendToShown.at(0.99);
        state.counters["stall_load_ms"] = double(loadStall);
        state.counters["stall_typing_ms"] = double(typingStall);
        state.counters["movies"] = double(w.bloc->state().movies.size());
        state.counters["series"] = double(w.bloc->state().series.size());
        state.counters["channels"] = double(w.bloc->state().channels.size());
        screen->goBack();
        QTest::qWait(50);
    }
}

} // namespace

BENCHMARK(BM_ScreenKeystrokeToRedraw)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_KeystrokeIndexed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeystrokePlainBaseline)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!QFile::exists(dataDir() + QStringLiteral("/vod-100k.json"))) {
        fprintf(stderr, "benchmark catalogue missing under %s (run gen.py)\n", qPrintable(dataDir()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world().storage.reset();
    BoxStore::closeAll();
    return 0;
}
