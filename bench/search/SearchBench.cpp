// Figures of the search screen over the benchmark catalogue (30,000 channels, 100,000 movies,
// 20,000 series), served by the tavrel-demo program over HTTP on 127.0.0.1 and loaded through the
// catalogue repository and the content controller, as the program gets it:
//  - one keystroke's filtering: the title index of the three lists against the typed text, and
//    the same work done the plain way (lower-cased comparison per title) as a baseline;
//  - keystroke to redrawn results on the real screen: the screen's rebuild on the new text, the
//    rebuild with the window's next paint (the one the program makes for the new answer), and the
//    same with a full repaint of the page forced, per keystroke (p50, p99, max);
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

#include "../support/EventWait.h"
#include "../support/StallMeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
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

// The application with hooks on paints: each widget's paint, and the end of each paint of a
// window (the paints of its widgets are gathered into one update of the window, then shown).
class PaintWatchingApp final : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void(QWidget *)> onWidgetPaint;
    std::function<void()> afterWindowPaint;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool windowPaint = event->type() == QEvent::UpdateRequest && receiver->isWidgetType();
        if (event->type() == QEvent::Paint && receiver->isWidgetType() && onWidgetPaint)
            onWidgetPaint(static_cast<QWidget *>(receiver));
        const bool handled = QApplication::notify(receiver, event);
        if (windowPaint && afterWindowPaint)
            afterWindowPaint();
        return handled;
    }
};

// What a search answer may change on the screen: each row's records and whether it shows.
struct ResultRows {
    std::vector<int> rows[3];
    bool visible[3] = {};
    bool operator==(const ResultRows &other) const
    {
        for (int i = 0; i < 3; ++i) {
            if (rows[i] != other.rows[i] || visible[i] != other.visible[i])
                return false;
        }
        return true;
    }
};

ResultRows resultRowsOf(const SearchScreen &screen)
{
    ResultRows out;
    const ContentsType kinds[3] = {ContentsType::channel, ContentsType::movie, ContentsType::series};
    for (int i = 0; i < 3; ++i) {
        out.rows[i] = screen.rowModel(kinds[i])->rows();
        out.visible[i] = !screen.rowSection(kinds[i])->isHidden();
    }
    return out;
}

PaintWatchingApp *paintWatcher()
{
    return static_cast<PaintWatchingApp *>(QCoreApplication::instance());
}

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
        waitForEvents(50);
        // Listeners run in the order they subscribed: one just before the screen's and one just
        // after it time the screen's own work on each published state.
        QElapsedTimer clock;
        qint64 before = 0;
        double beforeCpu = 0;
        QPointer<SearchScreen> screen;
        ResultRows rowsBefore;
        // The program's own paint of an answer; the same with the whole page repainted at once.
        Figures rebuild, rebuildCpu, painted, paintedCpu, shown;
        Figures fullRedraw, fullRedrawCpu, fullShown;
        bool forceFullRepaint = false;
        bool awaitingPaint = false;
        bool awaitingResults = false;
        bool resultsPainted = false;
        QString pending;
        qint64 sentAt = 0;
        int missed = 0;
        QObject context;
        w.bloc->listen(
            [&](const ContentState &) {
                if (screen)
                    rowsBefore = resultRowsOf(*screen);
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
        screen = new SearchScreen(services);
        QWidget *resultsArea = screen->findChild<QWidget *>(QStringLiteral("searchResults"));
        stack.push(screen);
        stack.show();
        auto answered = [&] {
            const qint64 now = clock.nsecsElapsed();
            const double nowCpu = threadCpuMs();
            rebuild.add(double(now - before) / 1e6);
            rebuildCpu.add(nowCpu - beforeCpu);
        };
        w.bloc->listen(
            [&](const ContentState &s) {
                if (pending.isEmpty() || s.secondSearchTitle != pending || s.status != ContentProcessStatus::SEARCHED)
                    return;
                answered();
                if (forceFullRepaint) {
                    screen->repaint();
                    const qint64 now = clock.nsecsElapsed();
                    fullRedrawCpu.add(threadCpuMs() - beforeCpu);
                    fullRedraw.add(double(now - before) / 1e6);
                    fullShown.add(double(now - sentAt) / 1e6);
                    pending.clear();
                    return;
                }
                // The answer is shown when the window has been painted with its results: the
                // first paint of the window that draws the results area, if the answer changed the
                // rows; else the window's next paint (a pixel is marked so that one comes).
                awaitingPaint = true;
                awaitingResults = !(resultRowsOf(*screen) == rowsBefore);
                resultsPainted = false;
                stack.update(QRect(0, 0, 1, 1));
            },
            &context);
        paintWatcher()->onWidgetPaint = [&](QWidget *widget) {
            if (awaitingPaint && resultsArea && (widget == resultsArea || resultsArea->isAncestorOf(widget)))
                resultsPainted = true;
        };
        paintWatcher()->afterWindowPaint = [&] {
            if (!awaitingPaint || (awaitingResults && !resultsPainted))
                return;
            const qint64 now = clock.nsecsElapsed();
            paintedCpu.add(threadCpuMs() - beforeCpu);
            painted.add(double(now - before) / 1e6);
            shown.add(double(now - sentAt) / 1e6);
            awaitingPaint = false;
            pending.clear();
        };
        clock.start();
        waitForEvents(50);

        StallMeter meter;
        meter.start();
        w.bloc->loadContents();
        const bool ready =
            waitForEvents([&] { return w.bloc->state().status == ContentProcessStatus::LOADED; }, 180000) &&
            waitForEvents([&] { return screen->isIndexReady(); }, 30000);
        waitForEvents(50);
        const qint64 loadStall = meter.stop();
        if (!ready) {
            paintWatcher()->afterWindowPaint = nullptr;
            paintWatcher()->onWidgetPaint = nullptr;
            state.SkipWithError("the catalogue did not load");
            return;
        }

        // Every query typed a letter at a time, as the program handles it; then once more with
        // the whole page repainted on every answer (titles already laid out by then).
        QLineEdit *field = screen->searchView()->field();
        auto typeAll = [&] {
            for (const QString &query : queries) {
                for (int n = 1; n <= query.size(); ++n) {
                    pending = query.left(n);
                    sentAt = clock.nsecsElapsed();
                    field->setText(pending);
                    emit field->textEdited(pending);
                    if (!waitForEvents([&] { return pending.isEmpty(); }, 2000)) {
                        ++missed; // the text never came back as published (a dropped state), or no paint
                        pending.clear();
                        awaitingPaint = false;
                    }
                    waitForEvents(30);
                }
            }
        };
        meter.start();
        typeAll();
        const qint64 typingStall = meter.stop();
        forceFullRepaint = true;
        typeAll();
        paintWatcher()->afterWindowPaint = nullptr;
        paintWatcher()->onWidgetPaint = nullptr;

        state.counters["keystrokes"] = double(shown.ms.size());
        state.counters["missed"] = double(missed);
        state.counters["rebuild_p50_ms"] = rebuild.at(0.5);
        state.counters["rebuild_p99_ms"] = rebuild.at(0.99);
        state.counters["rebuild_max_ms"] = rebuild.max();
        state.counters["rebuild_cpu_p99_ms"] = rebuildCpu.at(0.99);
        state.counters["redraw_p50_ms"] = painted.at(0.5);
        state.counters["redraw_p99_ms"] = painted.at(0.99);
        state.counters["redraw_cpu_p99_ms"] = paintedCpu.at(0.99);
        state.counters["keystroke_to_shown_p50_ms"] = shown.at(0.5);
        state.counters["keystroke_to_shown_p99_ms"] = shown.at(0.99);
        state.counters["keystroke_to_shown_max_ms"] = shown.max();
        state.counters["full_redraw_p50_ms"] = fullRedraw.at(0.5);
        state.counters["full_redraw_p99_ms"] = fullRedraw.at(0.99);
        state.counters["full_redraw_cpu_p99_ms"] = fullRedrawCpu.at(0.99);
        state.counters["full_keystroke_to_shown_p99_ms"] = fullShown.at(0.99);
        state.counters["stall_load_ms"] = double(loadStall);
        state.counters["stall_typing_ms"] = double(typingStall);
        state.counters["movies"] = double(w.bloc->state().movies.size());
        state.counters["series"] = double(w.bloc->state().series.size());
        state.counters["channels"] = double(w.bloc->state().channels.size());
        screen->goBack();
        waitForEvents(50);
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
    PaintWatchingApp app(argc, argv);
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
