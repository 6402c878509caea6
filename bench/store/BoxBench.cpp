// Box store figures: opening a 150 MB data box, writing a 60 MB value, 10,000 small writes.
// Values come from the benchmark datasets (TAVREL_BENCH_DATA) when present, else from
// generated text of the same sizes.
#include "store/Box.h"
#include "store/BoxStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr qsizetype MiB = 1024 * 1024;

QByteArray datasetOrText(const QString &file, qsizetype size)
{
    QFile f(QDir(qEnvironmentVariable("TAVREL_BENCH_DATA")).filePath(file));
    QByteArray bytes;
    if (!qEnvironmentVariableIsEmpty("TAVREL_BENCH_DATA") && f.open(QIODevice::ReadOnly))
        bytes = f.read(size);
    if (bytes.size() < size) {
        QRandomGenerator rng(7);
        const qsizetype from = bytes.size();
        bytes.resize(size);
        for (qsizetype i = from; i < size; ++i)
            bytes[i] = char(' ' + rng.bounded(90));
    }
    return bytes;
}

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A data box as a playlist with a large catalogue has it: the cached provider answers plus
// history lists; about 150 MB in all.
void makeBigBox(const QString &folder)
{
    auto box = BoxStore(folder).open(QStringLiteral("tavrel-150"));
    box->putBytes(QStringLiteral("saved-movies"), datasetOrText(QStringLiteral("vod-100k.json"), 60 * MiB));
    box->putBytes(QStringLiteral("saved-series"), datasetOrText(QStringLiteral("series-20k.json"), 20 * MiB));
    box->putBytes(QStringLiteral("saved-channels"), datasetOrText(QStringLiteral("live-30k.json"), 15 * MiB));
    box->putBytes(QStringLiteral("saved-m3u-data"), datasetOrText(QStringLiteral("playlist-500k.m3u"), 55 * MiB));
    for (int i = 0; i < 2000; ++i)
        box->put(QStringLiteral("history-%1").arg(i), QStringLiteral("%1,%2,%3").arg(i).arg(i * 7).arg(i * 13));
    box->close();
}

// With a data folder the box is kept there, written once by a separate run of this program, so
// that every measuring process starts as a user's would: nothing of the box in its memory yet.
QString bigBoxFolder()
{
    static QString folder;
    if (!folder.isEmpty())
        return folder;
    if (qEnvironmentVariableIsEmpty("TAVREL_BENCH_DATA")) {
        folder = scratch().filePath(QStringLiteral("big"));
        makeBigBox(folder);
        return folder;
    }
    folder = QDir(qEnvironmentVariable("TAVREL_BENCH_DATA")).filePath(QStringLiteral("box-150"));
    if (!QFile::exists(BoxStore(folder).logPath(QStringLiteral("tavrel-150")))) {
        const QString partial = folder + QStringLiteral(".part");
        QDir(partial).removeRecursively();
        QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--make-box"), partial});
        QDir().rename(partial, folder);
    }
    return folder;
}

// Resident memory of the process by kind (RssAnon: memory of its own; RssFile: file pages mapped).
double residentMiB(const char *kind)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(kind))
            return line.mid(qsizetype(strlen(kind))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// One open per process: the first open after start, which is what a user meets. Run it in several
// fresh processes (scripts/bench does) and take the median.
void BM_OpenBox150MB(benchmark::State &state)
{
    const BoxStore store(bigBoxFolder());
    const qint64 size = QFile(store.logPath(QStringLiteral("tavrel-150"))).size();
    for (auto _ : state) {
        const double anonBefore = residentMiB("RssAnon:");
        const double fileBefore = residentMiB("RssFile:");
        auto box = store.open(QStringLiteral("tavrel-150"));
        benchmark::DoNotOptimize(box->text(QStringLiteral("history-7")));
        state.PauseTiming();
        // Fresh memory the open took (each MiB costs about 3 ms on a machine that just started),
        // and file pages it mapped (already in memory: no such cost).
        state.counters["fresh_anon_MiB"] = residentMiB("RssAnon:") - anonBefore;
        state.counters["mapped_file_MiB"] = residentMiB("RssFile:") - fileBefore;
        if (box->keys().size() != 2004)
            state.SkipWithError("box lost keys");
        box->close();
        box.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(size) / 1e6;
}
BENCHMARK(BM_OpenBox150MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// The caller's side of a 60 MB write (what the UI thread pays) and the time until it is on disk.
void BM_Write60MB(benchmark::State &state)
{
    const BoxStore store(scratch().filePath(QStringLiteral("w60")));
    auto box = store.open(QStringLiteral("tavrel-60"));
    const QByteArray value = datasetOrText(QStringLiteral("vod-100k.json"), 60 * MiB);
    double putMs = 0;
    double diskMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        box->putBytes(QStringLiteral("saved-movies"), value);
        putMs += double(timer.nsecsElapsed()) / 1e6;
        box->flush();
        diskMs += double(timer.nsecsElapsed()) / 1e6;
    }
    box->flush();
    const Box::FileStats stats = box->fileStats();
    state.counters["put_ms"] = putMs / double(state.iterations());
    state.counters["on_disk_ms"] = diskMs / double(state.iterations());
    state.counters["log_MB"] = double(stats.fileSize) / 1e6;
    state.counters["log_limit_MB"] = double(2 * stats.liveBytes + 64 * MiB) / 1e6;
    box->close();
}
BENCHMARK(BM_Write60MB)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

// 10,000 small writes over 100 keys, as history and settings writers make them.
void BM_SmallWrites10k(benchmark::State &state)
{
    const BoxStore store(scratch().filePath(QStringLiteral("small")));
    auto box = store.open(QStringLiteral("tavrel-small"));
    double putMs = 0;
    int round = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 10000; ++i)
            box->put(QStringLiteral("key-%1").arg(i % 100), QStringLiteral("%1,%2,%3").arg(round).arg(i).arg(i * 31));
        putMs += double(timer.nsecsElapsed()) / 1e6;
        box->flush();
        ++round;
    }
    const Box::FileStats stats = box->fileStats();
    state.counters["puts_ms"] = putMs / double(state.iterations());
    state.counters["compactions"] = stats.compactions;
    state.counters["log_KB"] = double(stats.fileSize) / 1e3;
    box->close();
}
BENCHMARK(BM_SmallWrites10k)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--make-box") == 0) {
        makeBigBox(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
