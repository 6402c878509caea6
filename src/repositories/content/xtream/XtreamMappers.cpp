/*
 * Turns the JSON list answers of an Xtream Codes server into category, movie, series and channel
 * records. Each public decoder method hands a mapper lambda to decode, which takes the mutex,
 * parses the bytes into a simdjson array and maps every object through XtreamMappers::mapArray
 * while still holding the lock, because the array lives only until the parser's next parse.
 * Viewing marks are looked up by each record's id as the record is built, and channel lists are
 * renumbered afterwards in list order.
 */
#include "repositories/content/xtream/XtreamMappers.h"

namespace XtreamMappers {

// Fixed defaults are QStringLiteral: static text, so a record holding one costs no allocation.

namespace {
// A missing key and an empty value both give "0", so the added field is never empty.
QString addedText(const JsonRecord &source, std::string_view key)
{
    QString added = source.toTextOr(key, QStringLiteral("0"));
    return added.isEmpty() ? QStringLiteral("0") : added;
}
} // namespace

std::shared_ptr<CategoryModel> category(const JsonRecord &source)
{
    return std::make_shared<CategoryModel>(
        CategoryModel{.id = source.toText("category_id"), .title = source.title("category_name")});
}

std::shared_ptr<ContentModel> movie(const JsonRecord &source, const MovieMarks &marks)
{
    // The marks are read in separate statements before the record is built, because the id is
    // moved into the record below and is empty after that.
    QString id = source.toText("stream_id");
    const bool liked = marks.marks.favorites.contains(id);
    const bool watched = marks.marks.watched.contains(id);
    const double progress = marks.progress.value(id, 0.0);
    return std::make_shared<ContentModel>(ContentModel{
        .id = std::move(id),
        .categoryId = source.toTextOr("category_id", QStringLiteral(""), true),
        .title = source.title("name"),
        .icon = source.utf8TextOr("stream_icon"),
        .rating = source.toTextOr("rating", QStringLiteral("0"), true),
        .extension = source.textOr("container_extension", QStringLiteral("mp4"), true),
        .added = addedText(source, "added"),
        .m3uUrl = {},
        .trailer = source.textOr("trailer", QStringLiteral("")),
        .tmdb = source.toTextOr("tmdb", QStringLiteral("")),
        .liked = liked,
        .watched = watched,
        .progress = progress,
    });
}

std::shared_ptr<ContentModel> series(const JsonRecord &source, const ViewingMarks &marks)
{
    // Series follow the movie record but take their cover, added time and trailer from series
    // fields, and always carry a progress of 0.
    QString id = source.toText("series_id");
    const bool liked = marks.favorites.contains(id);
    const bool watched = marks.watched.contains(id);
    return std::make_shared<ContentModel>(ContentModel{
        .id = std::move(id),
        .categoryId = source.toTextOr("category_id", QStringLiteral(""), true),
        .title = source.title("name"),
        .icon = source.utf8TextOr("cover"),
        .rating = source.toTextOr("rating", QStringLiteral("0"), true),
        .extension = source.textOr("container_extension", QStringLiteral("mp4"), true),
        .added = addedText(source, "last_modified"),
        .m3uUrl = {},
        .trailer = source.textOr("youtube_trailer", QStringLiteral("")),
        .tmdb = source.toTextOr("tmdb", QStringLiteral("")),
        .liked = liked,
        .watched = watched,
        .progress = 0.0,
    });
}

std::shared_ptr<ChannelModel> channel(const JsonRecord &source, const ViewingMarks &marks)
{
    QString id = source.toText("stream_id");
    QString title = source.title("name");
    // Some providers pad channel names with "=" as a separator; it never belongs to the name.
    title.remove(u'=');
    const bool liked = marks.favorites.contains(id);
    const bool watched = marks.watched.contains(id);
    return std::make_shared<ChannelModel>(ChannelModel{
        .id = std::move(id),
        .title = std::move(title),
        .icon = source.utf8TextOr("stream_icon"),
        .containerExtension = source.textOr("container_extension", QStringLiteral("ts"), true),
        .tvArchive = source.isNumberOne("tv_archive"),
        .categoryId = source.toTextOr("category_id", QStringLiteral(""), true),
        .m3uUrl = source.utf8TextOr("m3u_url"),
        .guideId = source.utf8TextOr("epg_channel_id"),
        .number = ChannelModel::numberOf(source),
        .liked = liked,
        .watched = watched,
    });
}

} // namespace XtreamMappers

bool XtreamDecoder::hasParserPadding(const QByteArray &json)
{
    // Room after the bytes inside the same allocation: a slice of a larger buffer, or spare
    // capacity. Its content does not matter to the parser, only that it can be read.
    const auto &data = const_cast<QByteArray &>(json).data_ptr();
    return data.freeSpaceAtEnd() >= qsizetype(simdjson::SIMDJSON_PADDING);
}

bool XtreamDecoder::parseArray(const QByteArray &json, simdjson::dom::array &array)
{
    const bool inPlace = hasParserPadding(json);
    // The third argument lets the parser copy into its own padded buffer only when the bytes lack
    // room after them; with room, it reads them where they lie.
    return m_parser.parse(json.constData(), size_t(json.size()), !inPlace).get(array) == simdjson::SUCCESS;
}

template <class Map>
auto XtreamDecoder::decode(const QByteArray &json, Map &&map)
    -> std::optional<QList<decltype(map(std::declval<const JsonRecord &>()))>>
{
    // Held through mapping as well as parsing: the array points into the parser's buffers, which
    // the next caller's parse would reuse.
    std::lock_guard guard(m_mutex);
    simdjson::dom::array array;
    if (!parseArray(json, array))
        return std::nullopt;
    return XtreamMappers::mapArray(array, map);
}

std::optional<CategoryList> XtreamDecoder::categories(const QByteArray &json)
{
    return decode(json, [](const JsonRecord &source) { return XtreamMappers::category(source); });
}

std::optional<ContentList> XtreamDecoder::movies(const QByteArray &json, const XtreamMappers::MovieMarks &marks)
{
    return decode(json, [&marks](const JsonRecord &source) { return XtreamMappers::movie(source, marks); });
}

std::optional<ContentList> XtreamDecoder::series(const QByteArray &json, const ViewingMarks &marks)
{
    return decode(json, [&marks](const JsonRecord &source) { return XtreamMappers::series(source, marks); });
}

std::optional<ChannelList> XtreamDecoder::channels(const QByteArray &json, const ViewingMarks &marks)
{
    auto list = decode(json, [&marks](const JsonRecord &source) { return XtreamMappers::channel(source, marks); });
    if (list) {
        // One numbering per list replaces each record's number with what it gives back, fed in
        // list order; null entries are passed over.
        ChannelNumbering numbering;
        for (const auto &record : *list)
            if (record)
                record->number = numbering.take(record->number);
    }
    return list;
}

bool XtreamDecoder::isArray(const QByteArray &json, qsizetype *size)
{
    // Locked for the same reason as decode: the parser and its buffers are shared.
    std::lock_guard guard(m_mutex);
    simdjson::dom::array array;
    if (!parseArray(json, array))
        return false;
    // The size is written only when a pointer is given and the parse succeeded; otherwise it keeps
    // its old value.
    if (size)
        *size = qsizetype(array.size());
    return true;
}
