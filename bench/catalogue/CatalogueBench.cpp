// Catalogue figures: M3U text to records, and the cached Xtream answers (100k movies, 20k series,
// 30k channels) to records, each beside the slower route it replaces, measured in the same run.
// The Xtream figures start from the values of a reopened box, as a program start finds them;
// counters: records, release_ms (freeing one load's lists, not in the time), parsed_in_place.
#include "repositories/content/m3u/M3uParser.h"
#include "repositories/content/xtream/XtreamMappers.h"
#include "store/BoxStore.h"
#include "store/StorageKeys.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

QByteArray dataFile(const char *name)
{
    const char *folder = std::getenv("TAVREL_BENCH_DATA");
    QFile file(QString::fromLocal8Bit(folder ? folder : "/tmp/tavrel-bench-data") + u'/' + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void parseM3u(benchmark::State &state, const char *name)
{
    const QByteArray text = dataFile(name);
    if (text.isEmpty()) {
        state.SkipWithError("benchmark data missing");
        return;
    }
    qsizetype items = 0;
    for (auto _ : state) {
        const CatalogueLists catalogue = parseM3uText(text, {}, {});
        items = catalogue.movies.size() + catalogue.channels.size();
        for (const auto &series : catalogue.series)
            items += series->episods.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["entries"] = double(items);
}

// The straightforward route: one regular-expression split and three attribute patterns per entry,
// building the same records.
void regexM3u(benchmark::State &state)
{
    const QByteArray bytes = dataFile("playlist-100k.m3u");
    if (bytes.isEmpty()) {
        state.SkipWithError("benchmark data missing");
        return;
    }
    const QRegularExpression split(QStringLiteral("#EXTINF:-[0-9]{1}"), QRegularExpression::MultilineOption);
    const QRegularExpression name(QStringLiteral("tvg-name=\"([^\"]*)\""));
    const QRegularExpression logo(QStringLiteral("tvg-logo=\"([^\"]*)\""));
    const QRegularExpression group(QStringLiteral("group-title=\"([^\"]*)\""));
    for (auto _ : state) {
        const QString text = QString::fromUtf8(bytes);
        QList<std::shared_ptr<ChannelModel>> records;
        const QStringList entries = text.split(split);
        for (qsizetype i = 1; i < entries.size(); ++i) {
            const QStringList lines = entries[i].split(u'\n');
            if (lines.size() < 2 || !lines[1].contains(QLatin1String("http")))
                continue;
            records.append(std::make_shared<ChannelModel>(ChannelModel{
                .id = QString::number(i - 1),
                .title = name.match(lines[0]).captured(1),
                .icon = logo.match(lines[0]).captured(1),
                .categoryId = group.match(lines[0]).captured(1),
                .m3uUrl = lines[1],
            }));
        }
        benchmark::DoNotOptimize(records.size());
    }
}

// The three list answers as the repository finds them at a start: written to a real box under
// the cache keys, the box closed and opened again, so that each value is read back from the file.
class CachedAnswers final {
public:
    CachedAnswers()
    {
        const QByteArray files[] = {dataFile("vod-100k.json"), dataFile("series-20k.json"), dataFile("live-30k.json")};
        if (!m_dir.isValid() || files[0].isEmpty() || files[1].isEmpty() || files[2].isEmpty())
            return;
        const BoxStore store(m_dir.path());
        {
            const std::shared_ptr<Box> box = store.open(QStringLiteral("bench-cache"));
            if (!box)
                return;
            box->putBytes(StorageKeys::savedMovies, files[0]);
            box->putBytes(StorageKeys::savedSeries, files[1]);
            box->putBytes(StorageKeys::savedChannels, files[2]);
            box->close();
        }
        m_box = store.open(QStringLiteral("bench-cache"));
    }
    bool ok() const { return m_box && !movies().isEmpty() && !series().isEmpty() && !channels().isEmpty(); }

    // What StorageRepository::getStringBytes hands the repository for each key.
    QByteArray movies() const { return m_box->bytes(StorageKeys::savedMovies); }
    QByteArray series() const { return m_box->bytes(StorageKeys::savedSeries); }
    QByteArray channels() const { return m_box->bytes(StorageKeys::savedChannels); }

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/tavrel-bench-XXXXXX")};
    std::shared_ptr<Box> m_box;
};

// The lists of one load. They are released between iterations with the clock stopped: the
// figure is the time from cached bytes to records, and the release is reported on its own.
template <class Movies, class Series, class Channels> struct Loaded {
    Movies movies;
    Series series;
    Channels channels;
};

template <class Load> void cacheToRecords(benchmark::State &state, Load &&load)
{
    const CachedAnswers answers;
    if (!answers.ok()) {
        state.SkipWithError("benchmark data missing");
        return;
    }
    double releaseSeconds = 0;
    qsizetype records = 0;
    for (auto _ : state) {
        auto loaded = load(answers);
        if (!loaded.movies || !loaded.series || !loaded.channels) {
            state.SkipWithError("an answer did not decode");
            return;
        }
        records = loaded.movies->size() + loaded.series->size() + loaded.channels->size();
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        loaded = {};
        releaseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["records"] = double(records);
    state.counters["release_ms"] = benchmark::Counter(releaseSeconds * 1000.0, benchmark::Counter::kAvgIterations);
}

void catalogueSimdjson(benchmark::State &state)
{
    XtreamDecoder decoder;
    const XtreamMappers::MovieMarks movieMarks;
    const ViewingMarks marks;
    bool inPlace = true;
    cacheToRecords(state, [&](const CachedAnswers &answers) {
        const QByteArray movies = answers.movies();
        const QByteArray series = answers.series();
        const QByteArray channels = answers.channels();
        inPlace = inPlace && XtreamDecoder::hasParserPadding(movies) && XtreamDecoder::hasParserPadding(series) &&
                  XtreamDecoder::hasParserPadding(channels);
        return Loaded{decoder.movies(movies, movieMarks), decoder.series(series, marks),
                      decoder.channels(channels, marks)};
    });
    // 1 when every cached answer was parsed where the store keeps it, without a copy.
    state.counters["parsed_in_place"] = inPlace ? 1 : 0;
}

void catalogueQJsonDocument(benchmark::State &state)
{
    const XtreamMappers::MovieMarks movieMarks;
    const ViewingMarks marks;
    cacheToRecords(state, [&](const CachedAnswers &answers) {
        const auto map = [](const QByteArray &json, auto &&mapper) {
            return XtreamMappers::mapArray(QJsonDocument::fromJson(json).array(), mapper);
        };
        return Loaded{map(answers.movies(), [&](const JsonRecord &r) { return XtreamMappers::movie(r, movieMarks); }),
                      map(answers.series(), [&](const JsonRecord &r) { return XtreamMappers::series(r, marks); }),
                      map(answers.channels(), [&](const JsonRecord &r) { return XtreamMappers::channel(r, marks); })};
    });
}

} // namespace

BENCHMARK_CAPTURE(parseM3u, m3u_100k_target_150ms, "playlist-100k.m3u")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(parseM3u, m3u_500k_target_800ms, "playlist-500k.m3u")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(regexM3u)->Name("m3u_100k_baseline_per_entry_regex")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(catalogueSimdjson)
    ->Name("xtream_150k_cache_to_records_target_450ms")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(catalogueQJsonDocument)
    ->Name("xtream_150k_baseline_qjsondocument")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
