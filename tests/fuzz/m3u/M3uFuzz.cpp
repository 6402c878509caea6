// Any bytes through the M3U parser: no crash, and every item it returns has a stream URL with
// "http" in it and an id that is an entry number; a channel's catch-up address, when there is
// one, is never empty, and its headers never hold a line break.
#include "repositories/content/m3u/CatchupUrl.h"
#include "repositories/content/m3u/M3uParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Says which rule the input broke, then stops the run so the fuzzer keeps the input.
[[noreturn]] void broken(const char *rule, const QString &item)
{
    std::fprintf(stderr, "broken rule: %s (%s)\n", rule, item.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A buffer of its own, as the repository hands over: the records keep slices of it.
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    M3uMarks marks;
    marks.movies = ViewingMarks::fromLists({"0", "1"}, {"2"});
    marks.episods = ViewingMarks::fromLists({}, {"Show-1"});
    const CatalogueLists catalogue = parseM3uText(text, marks, {});
    for (const auto &movie : catalogue.movies) {
        bool isNumber = false;
        movie->id.toLongLong(&isNumber);
        if (!isNumber || !movie->m3uUrl.contains(QLatin1String("http")))
            broken("movie id and address", movie->m3uUrl.toString());
    }
    for (const auto &series : catalogue.series) {
        if (series->episods.isEmpty() || series->seasons.isEmpty())
            broken("series without episodes", series->title);
    }
    for (const auto &channel : catalogue.channels) {
        if (channel->title.contains(u'=') || !channel->m3uUrl.contains(QLatin1String("http")) || channel->number <= 0)
            broken("channel title, address and number",
                   channel->title + u' ' + channel->m3uUrl.toString() + u' ' + QString::number(channel->number));
        if (!channel->stream)
            continue;
        for (const auto &field : channel->stream->headers.fields)
            if (field.first.contains('\n') || field.second.contains('\n') || field.second.contains('\r'))
                broken("header with a line break", QString::fromUtf8(field.first));
        const qint64 now = 1773158400;
        const CatchupAddress address = catchupAddress(channel->stream->catchup, channel->m3uUrl.toString(),
                                                      {now - 7200, now - 3600, QStringLiteral("id")}, now);
        if (address.ok() == address.url.isEmpty())
            broken("catch-up address", address.url);
    }
    return 0;
}
