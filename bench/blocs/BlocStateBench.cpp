// Cost of the per-event state work on a catalogue of 100k movies, 20k series and 30k channels:
// copying the state, comparing it with the current one, and the mark update of a like.
#include "blocs/content/ContentState.h"

#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

ContentState catalogueState()
{
    ContentState state;
    state.status = ContentProcessStatus::LOADED;
    for (int i = 0; i < 100000; ++i)
        state.movies.append(ContentModel::fromJson(QJsonObject{{"id", QString::number(i)}, {"title", "M"}}));
    for (int i = 0; i < 20000; ++i)
        state.series.append(ContentModel::fromJson(QJsonObject{{"id", QString::number(i)}, {"title", "S"}}));
    for (int i = 0; i < 30000; ++i)
        state.channels.append(ChannelModel::fromJson(QJsonObject{{"stream_id", QString::number(i)}, {"name", "C"}}));
    return state;
}

const ContentState &shared()
{
    static const ContentState state = catalogueState();
    return state;
}

// What every event does: a new state from the current one, compared before publishing.
void BM_CopyAndCompare(benchmark::State &loop)
{
    const ContentState &current = shared();
    for (auto _ : loop) {
        ContentState next = current.with(ContentProcessStatus::SEARCH);
        benchmark::DoNotOptimize(next == current);
    }
}
BENCHMARK(BM_CopyAndCompare)->Unit(benchmark::kMicrosecond);

// The worst comparison: equal lists that do not share storage, walked record by record.
void BM_CompareSeparateEqualLists(benchmark::State &loop)
{
    const ContentState &current = shared();
    ContentState other = current;
    other.movies = ContentList(current.movies.begin(), current.movies.end());
    other.series = ContentList(current.series.begin(), current.series.end());
    other.channels = ChannelList(current.channels.begin(), current.channels.end());
    for (auto _ : loop)
        benchmark::DoNotOptimize(other == current);
}
BENCHMARK(BM_CompareSeparateEqualLists)->Unit(benchmark::kMicrosecond);

// A full element copy of the three lists, for comparison with the shared copies above.
void BM_DeepCopyLists(benchmark::State &loop)
{
    const ContentState &current = shared();
    for (auto _ : loop) {
        ContentList movies(current.movies.begin(), current.movies.end());
        ContentList series(current.series.begin(), current.series.end());
        ChannelList channels(current.channels.begin(), current.channels.end());
        benchmark::DoNotOptimize(movies.data());
        benchmark::DoNotOptimize(series.data());
        benchmark::DoNotOptimize(channels.data());
    }
}
BENCHMARK(BM_DeepCopyLists)->Unit(benchmark::kMicrosecond);

// LIKED on the last movie: copy, find by id, mark, compare.
void BM_LikeLastMovie(benchmark::State &loop)
{
    const ContentState &current = shared();
    const QString id = QStringLiteral("99999");
    for (auto _ : loop) {
        ContentState next = current.with(ContentProcessStatus::LIKED);
        for (const auto &movie : std::as_const(next.movies)) {
            if (movie->id == id) {
                movie->liked = !movie->liked;
                break;
            }
        }
        benchmark::DoNotOptimize(next == current);
    }
}
BENCHMARK(BM_LikeLastMovie)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
