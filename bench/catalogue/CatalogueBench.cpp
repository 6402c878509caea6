// Catalogue figures: M3U text to records, and the cached Xtream answers (100k movies, 20k series,
// 30k channels) to records, each beside the slower route it replaces, measured in the same run.
#include "repositories/content/m3u/M3uParser.h"
#include "repositories/content/xtream/XtreamMappers.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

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
        const M3uCatalogue catalogue = parseM3uText(text, {}, {});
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

struct Answers {
    QByteArray movies = dataFile("vod-100k.json");
    QByteArray series = dataFile("series-20k.json");
    QByteArray channels = dataFile("live-30k.json");
    bool ok() const { return !movies.isEmpty() && !series.isEmpty() && !channels.isEmpty(); }
};

void catalogueSimdjson(benchmark::State &state)
{
    const Answers answers;
    if (!answers.ok()) {
        state.SkipWithError("benchmark data missing");
        return;
    }
    XtreamDecoder decoder;
    const XtreamMappers::MovieMarks movieMarks;
    const ViewingMarks marks;
    for (auto _ : state) {
        const auto movies = decoder.movies(answers.movies, movieMarks);
        const auto series = decoder.series(answers.series, marks);
        const auto channels = decoder.channels(answers.channels, marks);
        if (!movies || !series || !channels) {
            state.SkipWithError("an answer did not decode");
            return;
        }
        state.counters["records"] = double(movies->size() + series->size() + channels->size());
    }
}

void catalogueQJsonDocument(benchmark::State &state)
{
    const Answers answers;
    if (!answers.ok()) {
        state.SkipWithError("benchmark data missing");
        return;
    }
    const XtreamMappers::MovieMarks movieMarks;
    const ViewingMarks marks;
    for (auto _ : state) {
        const auto movies =
            XtreamMappers::mapArray(QJsonDocument::fromJson(answers.movies).array(),
                                    [&](const JsonRecord &r) { return XtreamMappers::movie(r, movieMarks); });
        const auto series =
            XtreamMappers::mapArray(QJsonDocument::fromJson(answers.series).array(),
                                    [&](const JsonRecord &r) { return XtreamMappers::series(r, marks); });
        const auto channels =
            XtreamMappers::mapArray(QJsonDocument::fromJson(answers.channels).array(),
                                    [&](const JsonRecord &r) { return XtreamMappers::channel(r, marks); });
        if (!movies || !series || !channels) {
            state.SkipWithError("an answer did not decode");
            return;
        }
        state.counters["records"] = double(movies->size() + series->size() + channels->size());
    }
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
