// The guide of an M3U playlist from a large XMLTV source: download from 127.0.0.1, read, match.
// The source (about 1 GB of XML, gzip-compressed) is generated once with a fixed seed into the
// benchmark data folder.
#include "repositories/content/m3u/M3uParser.h"
#include "repositories/epg/GuideBuild.h"
#include "repositories/epg/GuideFetch.h"
#include "repositories/epg/XmltvTime.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <zlib.h>

#include <fstream>
#include <random>
#include <thread>

namespace {

// Measures loading a programme guide end to end: generatedGuide writes a compressed XMLTV file
// once, a loopback Server streams it, and load downloads it with GuideFetch, then parses a
// 1,000-entry playlist and runs buildGuide on a pool thread while the event loop keeps turning. A
// 5 ms timer on that loop records the longest gap between its ticks, for the download alone and
// for the whole load. runLoad adds the peak resident growth read from /proc/self/status, and
// BM_GuideCancel times how long the build takes to stop once its cancel flag is raised.
constexpr int Channels = 900;
constexpr int Days = 14;
constexpr qint64 Start = 1772323200; // 2026-03-01T00:00:00Z
// The "now" handed to the build is noon of the eighth day, 7.5 days after Start, so a week of the
// guide lies before it and six and a half days after.
constexpr qint64 Now = Start + 7 * 86400 + 43200;

QString dataFolder()
{
    // An unset or empty TAVREL_BENCH_DATA falls back to /tmp/tavrel-bench-data; the guide always
    // lives in its "guide" subfolder.
    const QByteArray env = qgetenv("TAVREL_BENCH_DATA");
    return QDir(env.isEmpty() ? QStringLiteral("/tmp/tavrel-bench-data") : QString::fromLocal8Bit(env))
        .filePath(QStringLiteral("guide"));
}

QByteArray xmltvTime(qint64 seconds)
{
    // Slices fixed offsets out of the ISO text, so "2026-03-01T00:00:00Z" becomes "20260301000000
    // +0000"; this relies on utcIsoTime always giving exactly that 20-character layout.
    QByteArray iso = utcIsoTime(seconds); // YYYY-MM-DDThh:mm:ssZ
    return iso.mid(0, 4) + iso.mid(5, 2) + iso.mid(8, 2) + iso.mid(11, 2) + iso.mid(14, 2) + iso.mid(17, 2) + " +0000";
}

// Writes guide.xml.gz (900 channels x 14 days, about 40 programmes a day each) once.
QString generatedGuide()
{
    const QString folder = dataFolder();
    const QString path = QDir(folder).filePath(QStringLiteral("guide.xml.gz"));
    // An existing file is reused as it is, so a change to the generator below shows only after the
    // cached guide.xml.gz is deleted.
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    // Every byte depends on the order of draws from this one generator; adding or moving a
    // random() call changes every programme after it.
    std::mt19937 random(38);
    static const char *words[] = {"news",   "river",    "market",    "city",         "garden",  "story",
                                  "night",  "family",   "island",    "secret",       "history", "kitchen",
                                  "travel", "music",    "science",   "doctor",       "journey", "wild",
                                  "ocean",  "mountain", "detective", "championship", "weather", "report"};
    // Joins count random words from the 24 with spaces and ends with a full stop, e.g. count 2
    // gives "story night.".
    const auto sentence = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += words[random() % std::size(words)];
            text += i + 1 < count ? ' ' : '.';
        }
        return text;
    };
    // Written under a .part name and renamed only once complete, so an interrupted run leaves no
    // guide.xml.gz and the next run regenerates it; "wb6" is zlib's binary write mode at
    // compression level 6.
    gzFile out = gzopen(QFile::encodeName(path + ".part").constData(), "wb6");
    gzbuffer(out, 1 << 20);
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv>\n";
    for (int c = 0; c < Channels; ++c)
        doc += "<channel id=\"ch" + std::to_string(c) + ".tv\"><display-name>Channel " + std::to_string(c) +
               "</display-name><icon src=\"http://img.example/" + std::to_string(c) + ".png\"/></channel>\n";
    for (int c = 0; c < Channels; ++c) {
        qint64 at = Start;
        while (at < Start + Days * 86400) {
            // Lengths are 1200 to 3000 seconds in steps of 450 (20 to 50 minutes), 2100 on
            // average, which gives about 41 programmes per channel per day; the last one may run
            // past the 14 days.
            const qint64 length = 1200 + qint64(random() % 5) * 450;
            doc += "<programme start=\"" + xmltvTime(at).toStdString() + "\" stop=\"" +
                   xmltvTime(at + length).toStdString() + "\" channel=\"ch" + std::to_string(c) + ".tv\">";
            doc += "<title lang=\"en\">" + sentence(3) + "</title><sub-title lang=\"en\">" + sentence(4) +
                   "</sub-title><desc lang=\"en\">" + sentence(140) + " Part " + std::to_string(random() % 100000) +
                   " of " + std::to_string(random() % 100000) + ".</desc>";
            doc += "<credits><director>" + sentence(2) + "</director><actor>" + sentence(2) + "</actor><actor>" +
                   sentence(2) + "</actor><actor>" + sentence(2) + "</actor></credits>";
            doc += "<category lang=\"en\">" + sentence(1) + "</category><category lang=\"en\">" + sentence(1) +
                   "</category><episode-num system=\"xmltv_ns\">" + std::to_string(random() % 9) + "." +
                   std::to_string(random() % 20) + ".</episode-num><episode-num system=\"onscreen\">E" +
                   std::to_string(random() % 20) + "</episode-num>";
            doc += "<icon src=\"http://img.example/p/" + std::to_string(random()) +
                   ".jpg\"/><rating system=\"VCHIP\"><value>TV-G</value></rating><star-rating><value>3/5</value>"
                   "</star-rating><video><aspect>16:9</aspect><quality>HDTV</quality></video><audio><stereo>stereo"
                   "</stereo></audio></programme>\n";
            at += length;
            // Flushing in chunks of just over 4 MiB keeps the roughly 1 GB document from being
            // held in memory at once.
            if (doc.size() > (4 << 20)) {
                gzwrite(out, doc.data(), unsigned(doc.size()));
                doc.clear();
            }
        }
    }
    doc += "</tv>\n";
    gzwrite(out, doc.data(), unsigned(doc.size()));
    gzclose(out);
    QFile::rename(path + ".part", path);
    return path;
}

// 1,000 channels: 900 named by the guide's ids (or, for none, ids it does not have).
QByteArray playlist(bool matching)
{
    QByteArray m3u = "#EXTM3U\n";
    for (int c = 0; c < 1000; ++c) {
        // Channels 0 to 899 get the guide's ids only when matching; 900 to 999 always get "x" ids,
        // so at most 900 of the 1,000 can match.
        const QByteArray id =
            matching && c < Channels ? "ch" + QByteArray::number(c) + ".tv" : "x" + QByteArray::number(c);
        m3u += "#EXTINF:-1 tvg-id=\"" + id + "\" tvg-name=\"Name " + QByteArray::number(c) + "\",Name " +
               QByteArray::number(c) + "\nhttp://h/" + QByteArray::number(c) + ".ts\n";
    }
    return m3u;
}

qint64 statusKiB(const char *field)
{
    // atoll skips the spaces after the field name and stops at " kB", so the result is in KiB; an
    // absent field or unreadable file gives 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(field));
    }
    return 0;
}

void resetPeak()
{
    // Writing 5 to clear_refs resets the kernel's peak resident figure (VmHWM) to the current
    // size, so the next VmHWM read covers only what follows.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Serves one file on a loopback port the system picks; listening runs on its own thread so the
// benchmark's event loop is left to the client side.
struct Server {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    explicit Server(const QString &file)
    {
        const std::string path = QFile::encodeName(file).toStdString();
        http.Get("/guide.xml.gz", [path](const httplib::Request &, httplib::Response &response) {
            auto in = std::make_shared<std::ifstream>(path, std::ios::binary);
            in->seekg(0, std::ios::end);
            const size_t size = size_t(in->tellg());
            in->seekg(0);
            response.set_content_provider(size, "application/octet-stream",
                                          [in](size_t, size_t length, httplib::DataSink &sink) {
                                              // Each provider call hands over at most 256 KiB of
                                              // the bytes httplib still asks for; the shared
                                              // stream stays open across those calls.
                                              std::vector<char> buffer(std::min<size_t>(length, 256 * 1024));
                                              in->read(buffer.data(), std::streamsize(buffer.size()));
                                              sink.write(buffer.data(), size_t(in->gcount()));
                                              return true;
                                          });
        });
        port = http.bind_to_any_port("127.0.0.1");
        // The thread uses this, so a Server must stay where it was built until its destructor has
        // joined the thread.
        thread = std::thread([this] { http.listen_after_bind(); });
    }
    ~Server()
    {
        // stop() ends listen_after_bind so that join can return.
        http.stop();
        thread.join();
    }
};

struct LoadFigures {
    double seconds = 0;
    double longestStallMs = 0;
    double longestStallDownloadMs = 0; // of which while downloading
    qint64 programmes = 0;
    int matched = 0;
};

// The whole load as the player runs it: the download on the event loop, the reading on
// workers; a 5 ms timer on the event loop measures how long it is ever kept waiting.
LoadFigures load(bool matching, qint64 cancelAfterMs, double *cancelMs)
{
    const QString guide = generatedGuide();
    Server server(guide);
    QTemporaryDir folder;
    QNetworkAccessManager network;
    LoadFigures figures;
    QElapsedTimer clock;
    QElapsedTimer tick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // tick restarts at every timeout, so its elapsed time is the gap since the previous tick,
        // including any time the loop was kept busy.
        figures.longestStallMs = std::max(figures.longestStallMs, double(tick.nsecsElapsed()) / 1e6);
        tick.restart();
    });
    clock.start();
    tick.start();
    ticker.start();
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/guide.xml.gz").arg(server.port));
    // waitFor runs an event loop until the fetch task finishes, so the ticker keeps firing during
    // the download.
    const GuideFetch::Result fetched = QCoro::waitFor(GuideFetch::fetch(network, url, folder.path()));
    // The stall so far is the download's alone; later ticks keep raising longestStallMs through
    // the build.
    figures.longestStallDownloadMs = figures.longestStallMs;
    GuideBuildInput input;
    input.playlist = parseM3uGuide(playlist(matching));
    input.sources.push_back(GuideSourceFile{url.toString(), fetched.path, fetched.error});
    input.outputPath = folder.filePath(QStringLiteral("programmes"));
    input.now = Now;
    std::atomic<bool> cancel{false};
    QFutureWatcher<std::shared_ptr<Guide>> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<std::shared_ptr<Guide>>::finished, &loop, &QEventLoop::quit);
    QElapsedTimer cancelClock;
    // The flag is raised from the event loop while the worker builds, and cancelClock starts at
    // that moment; with 0 nothing is scheduled and cancelMs is left untouched.
    if (cancelAfterMs > 0) {
        QTimer::singleShot(int(cancelAfterMs), [&] {
            cancel = true;
            cancelClock.start();
        });
    }
    // The worker captures input and cancel by reference; both outlive it because this function
    // waits for the loop and the thread pool before returning.
    watcher.setFuture(QtConcurrent::run([&] { return buildGuide(input, cancel); }));
    loop.exec();
    if (cancelMs && cancelClock.isValid())
        *cancelMs = double(cancelClock.nsecsElapsed()) / 1e6;
    figures.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (const auto built = watcher.result()) {
        figures.programmes = built->programmeCount();
        figures.matched = built->matchedChannels();
    }
    // The worker lets go of the guide (and its file) before the folder is removed.
    watcher.setFuture(QFuture<std::shared_ptr<Guide>>());
    QThreadPool::globalInstance()->waitForDone();
    return figures;
}

void runLoad(benchmark::State &state, bool matching)
{
    LoadFigures figures;
    double growthMiB = 0;
    for (auto _ : state) {
        // After resetPeak, VmHWM minus this baseline is the most memory the load added at any
        // moment.
        const qint64 before = statusKiB("VmRSS:");
        resetPeak();
        figures = load(matching, 0, nullptr);
        growthMiB = double(statusKiB("VmHWM:") - before) / 1024.0;
        // Manual time reports the load's own clock, which starts after generatedGuide and so
        // leaves out a first-run generation.
        state.SetIterationTime(figures.seconds);
    }
    state.counters["seconds"] = figures.seconds;
    state.counters["peak_growth_MiB"] = growthMiB;
    state.counters["longest_ui_stall_ms"] = figures.longestStallMs;
    state.counters["longest_ui_stall_download_ms"] = figures.longestStallDownloadMs;
    state.counters["programmes"] = double(figures.programmes);
    state.counters["matched"] = figures.matched;
}

void BM_GuideLoad900Matched(benchmark::State &state)
{
    runLoad(state, true);
}

void BM_GuideLoadNothingMatches(benchmark::State &state)
{
    runLoad(state, false);
}

void BM_GuideCancel(benchmark::State &state)
{
    double cancelMs = 0;
    for (auto _ : state) {
        // Cancels 2000 ms into the load; the reported time runs from that moment until the build's
        // future finishes.
        load(true, 2000, &cancelMs);
        state.SetIterationTime(cancelMs / 1000.0);
    }
    state.counters["cancel_ms"] = cancelMs;
}

} // namespace

BENCHMARK(BM_GuideLoad900Matched)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuideLoadNothingMatches)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuideCancel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The event loops, timers and QNetworkAccessManager in load need a QCoreApplication before any
    // benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
