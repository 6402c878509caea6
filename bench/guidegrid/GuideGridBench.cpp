// Figures of the guide grid with 5,000 channels and 14 days of generated programmes per channel:
// how long the grid takes to open (until the rows on screen are drawn with their programmes),
// how long a key or wheel step takes to handle and paint (99th percentile), and the memory the
// grid adds to the process while it is open and being moved through. The programmes of a
// channel are made on a worker thread when the grid asks for them, as the guide repository
// answers them.
#include "blocs/content/ContentBloc.h"
#include "blocs/guide/GuideProgrammes.h"
#include "repositories/content/ContentRepository.h"
#include "views/base/ScreenStack.h"
#include "views/guide/GuideCanvas.h"
#include "views/guide/GuideScreen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <QWheelEvent>
#include <QtConcurrent>

#include <algorithm>
#include <ctime>
#include <malloc.h>

namespace {

// Measures the guide grid over 5,000 channels: World feeds a ContentBloc from an in-memory source
// once, openGuide pushes a GuideScreen whose programme service builds each channel's 14-day table
// on a worker thread, and BM_GuideGrid times opening until every visible row has programmes, then
// replays 336 scripted keys and wheel steps. Each step is timed in wall and thread CPU time up to
// its paint, paints are timed by an event filter on the canvas, and resident and heap sizes are
// sampled between steps. Results are the 99th percentile, median and maximum, reported beside
// fixed targets.
constexpr int kChannels = 5000;
constexpr int kDays = 14;
// A fixed moment, so every run draws the same programmes.
constexpr qint64 kNow = 1767261600 + 20 * 60;

// Only channels and their categories have content, and each call returns a copy of the stored
// list.
class ChannelOnlySource final : public ContentSource {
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

// A channel's table as a guide gives it: 14 days around now (a week back), programmes of 15 min to
// 2 h, titles and descriptions in the table's Base64 form, the past week in the archive.
ProgramTable generatedTable(int channel)
{
    static const char *const words[] = {"News",    "Evening", "Report",  "Live",  "Match",   "World", "Story",
                                        "Kitchen", "Garden",  "Science", "Night", "Morning", "Music", "Travel"};
    // Seeding from the channel number makes a channel's table the same on every call and every
    // run, while neighbouring channels differ.
    QRandomGenerator random(quint32(channel) * 7919u + 17u);
    // 30 and 60 appear twice, so they are twice as likely; the mean is 56.25 minutes, about 26
    // programmes a day, which the reserve of kDays * 30 covers.
    static const int lengths[] = {15, 30, 30, 45, 60, 60, 90, 120};
    ProgramList programs;
    programs.reserve(kDays * 30);
    // The first programme starts up to 59 minutes before a week back, so kNow falls at a different
    // point in each channel's programmes.
    qint64 start = kNow - 7 * 86400 - qint64(random.bounded(60)) * 60;
    const qint64 end = kNow + 7 * 86400;
    ProgramTable table;
    while (start < end) {
        const qint64 stop = start + qint64(lengths[random.bounded(8)]) * 60;
        QByteArray title = words[random.bounded(14)];
        title += ' ';
        title += words[random.bounded(14)];
        QByteArray description;
        for (int w = 0; w < 24; ++w) {
            description += words[random.bounded(14)];
            description += ' ';
        }
        auto program = std::make_shared<ProgramModel>(ProgramModel{
            .id = QString::number(start),
            .title = QString::fromLatin1(title.toBase64()),
            .startTimestamp = QString::number(start),
            .stopTimestamp = QString::number(stop),
            .description = QString::fromLatin1(description.toBase64()),
            .hasArchive = stop <= kNow,
        });
        // The first programme spanning kNow, start inclusive and stop exclusive, becomes the
        // current one; programmes ended by kNow are marked as archived.
        if (!table.currentProgram && start <= kNow && kNow < stop)
            table.currentProgram = program;
        programs.append(std::move(program));
        start = stop;
    }
    table.programs = std::move(programs);
    return table;
}

QCoro::Task<ProgramTable> fetchGenerated(QString channelId)
{
    // Ids are the decimal numbers World gives the channels; any other id reads as channel 0.
    const int channel = channelId.toInt();
    // The table is built on the global thread pool while the coroutine waits without blocking the
    // UI thread.
    co_return co_await QtConcurrent::run([channel] { return generatedTable(channel); });
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

double threadCpuMs()
{
    timespec now{};
    // Counts only the calling thread's CPU time, leaving out time it spends waiting or preempted.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double heapMiB()
{
    // uordblks is the bytes in allocated heap chunks, so this counts live allocations, not memory
    // glibc holds free.
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The index is round(p × (n − 1)) clamped to the last element: with 336 steps, p = 0.99 picks
    // index 332 (the fourth largest) and p = 0.5 picks 168; sorting the copy leaves the caller's
    // order intact.
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

// Times every paint of the canvas (the programmes arriving repaint it too).
class PaintTimer final : public QObject {
public:
    std::vector<double> paints;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            QElapsedTimer clock;
            clock.start();
            // Delivering the paint inside the filter brackets just the widget's handling;
            // returning true when it was handled keeps Qt from delivering it a second time.
            const bool done = watched->event(event);
            paints.push_back(double(clock.nsecsElapsed()) / 1e6);
            return done;
        }
        return false;
    }
};

// Built once, on first use after the QApplication exists; all 5,000 channels sit in category "7"
// after the fixed "recent", "all" and "favorites" entries.
struct World {
    std::shared_ptr<ChannelOnlySource> source = std::make_shared<ChannelOnlySource>();
    std::shared_ptr<ContentBloc> bloc;
    bool ok = false;

    World()
    {
        source->lists.channelCategories = {
            std::make_shared<CategoryModel>(CategoryModel{QStringLiteral("recent"), QString()}),
            std::make_shared<CategoryModel>(CategoryModel{QStringLiteral("all"), QString()}),
            std::make_shared<CategoryModel>(CategoryModel{QStringLiteral("favorites"), QString()}),
            std::make_shared<CategoryModel>(CategoryModel{QStringLiteral("7"), QStringLiteral("General")})};
        for (int i = 1; i <= kChannels; ++i) {
            auto channel = std::make_shared<ChannelModel>(ChannelModel{
                .id = QString::number(i), .title = QStringLiteral("Channel %1 HD").arg(i), .categoryId = "7"});
            channel->number = i;
            source->lists.channels.append(std::move(channel));
        }
        bloc = std::make_shared<ContentBloc>(source, nullptr, nullptr);
        bloc->loadContents();
        // Waits up to 100 × 50 ms for loadContents; if the catalogue is still not loaded, ok stays
        // false and the benchmark skips.
        for (int i = 0; i < 100 && bloc->state().status != ContentProcessStatus::LOADED; ++i)
            spin(50);
        ok = bloc->state().status == ContentProcessStatus::LOADED;
    }
};

World &world()
{
    static World w;
    return w;
}

GuideScreen *openGuide(ScreenStack &stack)
{
    GuideScreen::Services services;
    services.content = world().bloc;
    services.programmes = [](QString id) { return fetchGenerated(std::move(id)); };
    services.now = [] { return kNow; };
    GuideScreen::Inputs inputs;
    // Focuses channel 2500, leaving channels on both sides of the starting row.
    inputs.focusChannelId = QString::number(kChannels / 2);
    auto *guide = new GuideScreen(std::move(services), std::move(inputs));
    stack.push(guide);
    return guide;
}

// Every row on the page has its programmes.
bool pageLoaded(GuideScreen *guide)
{
    // visibleRows is a half-open range; rowOf stays empty until that channel's table has arrived.
    const auto [first, last] = guide->grid().visibleRows();
    for (int row = first; row < last; ++row)
        if (!guide->programmes().rowOf(guide->channels()[row]->id))
            return false;
    return true;
}

void BM_GuideGrid(benchmark::State &state)
{
    if (!world().ok) {
        state.SkipWithError("the catalogue did not load");
        return;
    }
    const QSize size(int(state.range(0)), int(state.range(1)));
    double openMs = 0;
    double stepP99 = 0;
    double stepMax = 0;
    double stepCpuP99 = 0;
    int paintCount = 0;
    double stepMedian = 0;
    double paintP99 = 0;
    double rssAdded = 0;
    double heapAdded = 0;
    int rows = 0;
    for (auto _ : state) {
        // Returning freed heap to the system first keeps earlier leftovers out of the baseline.
        malloc_trim(0);
        const long rssBefore = residentKiB();
        const double heapBefore = heapMiB();
        long rssMost = rssBefore;
        double heapMost = heapBefore;
        {
            ScreenStack stack;
            stack.resize(size);
            stack.show();
            // Lets the shown stack settle before the clock starts, so window setup is not counted
            // as opening.
            spin(50);
            QElapsedTimer clock;
            clock.start();
            GuideScreen *guide = openGuide(stack);
            PaintTimer paints;
            guide->canvas()->installEventFilter(&paints);
            // Open: until the page's rows are in and drawn.
            while (!pageLoaded(guide) && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Forces a synchronous paint so the open figure includes drawing the loaded rows.
            guide->canvas()->repaint();
            openMs = double(clock.nsecsElapsed()) / 1e6;
            rows = guide->grid().rowsPerPage();

            // Steps as a viewer makes them: along a row, down the channels, pages, hours, days,
            // back, and the wheel.
            std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
            const auto add = [&keys](int key, Qt::KeyboardModifiers modifiers, int times) {
                for (int i = 0; i < times; ++i)
                    keys.emplace_back(key, modifiers);
            };
            add(Qt::Key_Right, Qt::NoModifier, 30);
            add(Qt::Key_Down, Qt::NoModifier, 60);
            add(Qt::Key_PageDown, Qt::NoModifier, 25);
            add(Qt::Key_Right, Qt::ShiftModifier, 12);
            add(Qt::Key_PageDown, Qt::ControlModifier, 5);
            add(Qt::Key_Up, Qt::NoModifier, 40);
            add(Qt::Key_Left, Qt::NoModifier, 40);
            add(Qt::Key_PageUp, Qt::NoModifier, 25);
            add(Qt::Key_PageUp, Qt::ControlModifier, 8);
            add(Qt::Key_N, Qt::NoModifier, 1);
            // Negative keys are not real keys: -1 sends one wheel notch to the canvas, -2 the same
            // with Shift.
            add(-1, Qt::NoModifier, 60);    // wheel: rows
            add(-2, Qt::ShiftModifier, 30); // wheel: time
            std::vector<double> steps;
            std::vector<double> stepsCpu;
            steps.reserve(keys.size());
            for (const auto &[key, modifiers] : keys) {
                QElapsedTimer step;
                step.start();
                const double cpu = threadCpuMs();
                if (key >= 0) {
                    guide->handleKey(key, modifiers);
                } else {
                    const QPoint at(size.width() / 2, size.height() * 2 / 3);
                    // An angle delta of -120 is one downward notch, aimed at a point two thirds
                    // down the canvas.
                    QWheelEvent wheel(at, guide->canvas()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                      modifiers, Qt::NoScrollPhase, false);
                    QCoreApplication::sendEvent(guide->canvas(), &wheel);
                }
                // What the step asked to redraw is drawn now, as the event loop would next.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
                steps.push_back(double(step.nsecsElapsed()) / 1e6);
                stepsCpu.push_back(threadCpuMs() - cpu);
                // The viewer's pace: the programmes asked for arrive between two keys.
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                spin(15);
                // Peaks are sampled only after each step, so memory allocated and freed within one
                // step is missed.
                rssMost = std::max(rssMost, residentKiB());
                heapMost = std::max(heapMost, heapMiB());
            }
            stepP99 = percentile(steps, 0.99);
            stepCpuP99 = percentile(stepsCpu, 0.99);
            stepMedian = percentile(steps, 0.5);
            // keys is never empty, so steps always has a maximum.
            stepMax = *std::max_element(steps.begin(), steps.end());
            paintP99 = percentile(paints.paints, 0.99);
            paintCount = int(paints.paints.size());
            guide->canvas()->removeEventFilter(&paints);
        }
        // The stack, and the grid with it, is gone by now; these figures come from the peaks seen
        // while it was open.
        rssAdded = double(rssMost - rssBefore) / 1024.0;
        heapAdded = heapMost - heapBefore;
        spin(50);
    }
    state.counters["open_ms"] = openMs;
    // The three target counters are fixed reference figures, not measurements.
    state.counters["open_target_ms"] = 300;
    state.counters["step_p99_ms"] = stepP99;
    state.counters["step_max_ms"] = stepMax;
    state.counters["step_cpu_p99_ms"] = stepCpuP99;
    state.counters["step_median_ms"] = stepMedian;
    state.counters["paint_p99_ms"] = paintP99;
    state.counters["step_target_ms"] = 16;
    state.counters["rss_added_mib"] = rssAdded;
    state.counters["heap_added_mib"] = heapAdded;
    state.counters["memory_target_mib"] = 50;
    state.counters["rows_on_page"] = rows;
    state.counters["paints"] = double(paintCount);
    state.counters["channels"] = kChannels;
}

} // namespace

// The program's normal window, and a full screen.
BENCHMARK(BM_GuideGrid)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // The offscreen platform is used unless one is set, so no display is needed; QApplication is
    // required for the widgets.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
