// UI-thread stalls of the live-TV screens with the 30,000-channel catalogue: opening the
// channels screen, changing category and typing in the search field. Each figure is the longest
// time the event loop stayed busy without returning to wait (the longest stall a user feels).
#include "blocs/content/ContentBloc.h"
#include "repositories/content/xtream/XtreamMappers.h"
#include "views/base/ScreenStack.h"
#include "views/channels/ChannelsScreen.h"
#include "views/images/ImageCache.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// Measures how long the UI thread is held on the live-TV channels screen: TimedApplication times
// every outermost event delivery, StallProbe zeroes and reads those maxima around each iteration,
// and World loads a 30,000-channel catalogue from live-30k.json into a ContentBloc once. The three
// benchmarks open the screen, switch categories and type a search, each spinning the event loop so
// the work runs, and report the largest wall and CPU stall over their iterations. MemorySource
// answers the bloc with copies of its in-memory lists.
class MemorySource final : public ContentSource {
public:
    CatalogueLists lists;
    QCoro::Task<std::optional<CatalogueLists>> parseM3U(QString) override { co_return std::nullopt; }
    QCoro::Task<CategoryList> getCategories(ContentsType) override
    {
        CategoryList copy = lists.channelCategories;
        co_return copy;
    }
    QCoro::Task<ContentList> getContents(ContentsType) override { co_return ContentList{}; }
    QCoro::Task<ChannelList> getChannels() override
    {
        ChannelList copy = lists.channels;
        co_return copy;
    }
};

// The application times every event it delivers (outermost deliveries only): the longest one is
// the longest the UI thread was held by a single piece of work.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        // Nested deliveries run inside an outer one, so their time is already part of the outer
        // measurement and is not taken again.
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        const bool result = QApplication::notify(receiver, event);
        m_longest = std::max(m_longest, clock.nsecsElapsed() / 1e6);
        m_longestCpu = std::max(m_longestCpu, threadCpuMs() - cpu);
        --m_depth;
        return result;
    }
    double m_longest = 0;
    // The same by the UI thread's own CPU time: on a busy machine the wall figure also counts the
    // time the thread waited for a core.
    double m_longestCpu = 0;

    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

private:
    int m_depth = 0;
};

class StallProbe {
public:
    // Zeroes the application's maxima; the static_cast needs the running application to be a
    // TimedApplication, as main makes it.
    StallProbe() { app()->m_longest = app()->m_longestCpu = 0; }
    double longestMs() const { return app()->m_longest; }
    double longestCpuMs() const { return app()->m_longestCpu; }

private:
    static TimedApplication *app() { return static_cast<TimedApplication *>(QCoreApplication::instance()); }
};

// Runs the event loop for a while.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct World {
    std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();
    std::shared_ptr<ContentBloc> bloc;
    bool ok = false;

    World()
    {
        const QByteArray dir = qgetenv("TAVREL_BENCH_DATA");
        QFile file(QString::fromLocal8Bit(dir.isEmpty() ? QByteArray("/tmp/tavrel-bench-data") : dir) +
                   QStringLiteral("/live-30k.json"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        XtreamDecoder decoder;
        auto channels = decoder.channels(bytes, ViewingMarks{});
        // A missing file or failed decode leaves ok false, and each benchmark then skips with an
        // error.
        if (!channels)
            return;
        source->lists.channels = *channels;
        source->lists.channelCategories = {
            std::make_shared<CategoryModel>(CategoryModel{QStringLiteral("recent"), QString()}),
            std::make_shared<CategoryModel>(CategoryModel{QStringLiteral("all"), QString()}),
            std::make_shared<CategoryModel>(CategoryModel{QStringLiteral("favorites"), QString()})};
        // After "recent", "all" and "favorites" at indexes 0 to 2, each distinct categoryId gets
        // one category, in the order channels first show it, titled "Group " plus the id.
        QSet<QString> seen;
        for (const auto &channel : *channels) {
            if (!seen.contains(channel->categoryId)) {
                seen.insert(channel->categoryId);
                source->lists.channelCategories.append(std::make_shared<CategoryModel>(
                    CategoryModel{channel->categoryId, QStringLiteral("Group ") + channel->categoryId}));
            }
        }
        bloc = std::make_shared<ContentBloc>(source, nullptr, nullptr);
        bloc->loadContents();
        // Waits up to 100 × 100 ms for the catalogue to load.
        for (int i = 0; i < 100 && bloc->state().status != ContentProcessStatus::LOADED; ++i)
            spin(100);
        ok = bloc->state().status == ContentProcessStatus::LOADED;
    }
};

World &world()
{
    static World w;
    return w;
}

void report(benchmark::State &state, double longest, double longestCpu)
{
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_event_cpu_ms"] = longestCpu;
    // 50 is a fixed reference figure, not a measurement.
    state.counters["target_ms"] = 50;
    state.counters["channels"] = double(world().source->lists.channels.size());
}

void BM_OpenLive(benchmark::State &state)
{
    if (!world().ok) {
        state.SkipWithError("live-30k.json missing: run the dataset generator");
        return;
    }
    double longest = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        // A fresh probe per iteration with the largest kept, so the figure is the single worst
        // stall across all five openings.
        StallProbe probe;
        ScreenStack stack;
        stack.resize(1280, 720);
        ChannelsScreen::Services services;
        services.content = world().bloc;
        // The program's own picture cache, as the screen has it in the program.
        ImageCache images(ImageCache::programConfig());
        services.images = &images;
        stack.push(new ChannelsScreen(services, {}));
        stack.show();
        // 300 ms lets the screen finish its loading work before the figures are read.
        spin(300);
        longest = std::max(longest, probe.longestMs());
        longestCpu = std::max(longestCpu, probe.longestCpuMs());
    }
    report(state, longest, longestCpu);
}

void BM_ChangeCategory(benchmark::State &state)
{
    if (!world().ok) {
        state.SkipWithError("live-30k.json missing");
        return;
    }
    // The screen is opened once before timing; only the category changes are measured.
    ScreenStack stack;
    stack.resize(1280, 720);
    ChannelsScreen::Services services;
    services.content = world().bloc;
    stack.push(new ChannelsScreen(services, {}));
    stack.show();
    spin(300);
    double longest = 0;
    double longestCpu = 0;
    int i = 0;
    const int categories = int(world().source->lists.channelCategories.size());
    for (auto _ : state) {
        StallProbe probe;
        // Alternate between "all" (every channel) and a source category.
        world().bloc->selectChannel(true, i % 2 == 0 ? 1 : 3 + (i % (categories - 3)));
        spin(120);
        ++i;
        longest = std::max(longest, probe.longestMs());
        longestCpu = std::max(longestCpu, probe.longestCpuMs());
    }
    // Leaves the shared bloc at index -1 before the next benchmark, which uses the same world().
    world().bloc->selectChannel(true, -1);
    spin(50);
    report(state, longest, longestCpu);
}

void BM_SearchTyping(benchmark::State &state)
{
    if (!world().ok) {
        state.SkipWithError("live-30k.json missing");
        return;
    }
    ScreenStack stack;
    stack.resize(1280, 720);
    ChannelsScreen::Services services;
    services.content = world().bloc;
    stack.push(new ChannelsScreen(services, {}));
    stack.show();
    world().bloc->selectChannel(true, 1);
    spin(300);
    const QString word = QStringLiteral("sport hd");
    double longest = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        StallProbe probe;
        // Types "sport hd" one letter at a time, then deletes back to empty text: 16 searches,
        // each given 40 ms to run.
        for (int n = 1; n <= word.size(); ++n) {
            world().bloc->searchTitle(true, word.left(n));
            spin(40);
        }
        for (int n = word.size() - 1; n >= 0; --n) {
            world().bloc->searchTitle(true, word.left(n));
            spin(40);
        }
        longest = std::max(longest, probe.longestMs());
        longestCpu = std::max(longestCpu, probe.longestCpuMs());
    }
    report(state, longest, longestCpu);
}

} // namespace

BENCHMARK(BM_OpenLive)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChangeCategory)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SearchTyping)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must be a TimedApplication for StallProbe's cast to hold.
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
