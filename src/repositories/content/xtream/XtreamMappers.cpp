#include "repositories/content/xtream/XtreamMappers.h"

namespace XtreamMappers {

namespace {
const QString &text(const char *literal)
{
    // A handful of fixed defaults, shared by every record instead of one copy each.
    static thread_local QHash<const char *, QString> texts;
    auto it = texts.find(literal);
    if (it == texts.end())
        it = texts.insert(literal, QString::fromLatin1(literal));
    return *it;
}

QString addedText(const JsonRecord &source, std::string_view key)
{
    QString added = source.toTextOr(key, text("0"));
    return added.isEmpty() ? text("0") : added;
}
} // namespace

std::shared_ptr<CategoryModel> category(const JsonRecord &source)
{
    return std::make_shared<CategoryModel>(
        CategoryModel{.id = source.toText("category_id"), .title = source.title("category_name")});
}

std::shared_ptr<ContentModel> movie(const JsonRecord &source, const MovieMarks &marks)
{
    QString id = source.toText("stream_id");
    const bool liked = marks.marks.favorites.contains(id);
    const bool watched = marks.marks.watched.contains(id);
    const double progress = marks.progress.value(id, 0.0);
    return std::make_shared<ContentModel>(ContentModel{
        .id = std::move(id),
        .categoryId = source.toTextOr("category_id", text(""), true),
        .title = source.title("name"),
        .icon = source.textOr("stream_icon", text("")),
        .rating = source.toTextOr("rating", text("0"), true),
        .extension = source.textOr("container_extension", text("mp4"), true),
        .added = addedText(source, "added"),
        .m3uUrl = text(""),
        .trailer = source.textOr("trailer", text("")),
        .tmdb = source.toTextOr("tmdb", text("")),
        .liked = liked,
        .watched = watched,
        .progress = progress,
    });
}

std::shared_ptr<ContentModel> series(const JsonRecord &source, const ViewingMarks &marks)
{
    QString id = source.toText("series_id");
    const bool liked = marks.favorites.contains(id);
    const bool watched = marks.watched.contains(id);
    return std::make_shared<ContentModel>(ContentModel{
        .id = std::move(id),
        .categoryId = source.toTextOr("category_id", text(""), true),
        .title = source.title("name"),
        .icon = source.textOr("cover", text("")),
        .rating = source.toTextOr("rating", text("0"), true),
        .extension = source.textOr("container_extension", text("mp4"), true),
        .added = addedText(source, "last_modified"),
        .m3uUrl = text(""),
        .trailer = source.textOr("youtube_trailer", text("")),
        .tmdb = source.toTextOr("tmdb", text("")),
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
        .icon = source.textOr("stream_icon", text("")),
        .containerExtension = source.textOr("container_extension", text("ts"), true),
        .tvArchive = source.isNumberOne("tv_archive"),
        .categoryId = source.toTextOr("category_id", text(""), true),
        .m3uUrl = source.textOr("m3u_url", text("")),
        .liked = liked,
        .watched = watched,
    });
}

} // namespace XtreamMappers

template <class Map>
auto XtreamDecoder::decode(QByteArrayView json, Map &&map)
    -> std::optional<QList<decltype(map(std::declval<const JsonRecord &>()))>>
{
    std::lock_guard guard(m_mutex);
    simdjson::dom::array array;
    if (m_parser.parse(json.data(), size_t(json.size()), true).get(array) != simdjson::SUCCESS)
        return std::nullopt;
    return XtreamMappers::mapArray(array, map);
}

std::optional<CategoryList> XtreamDecoder::categories(QByteArrayView json)
{
    return decode(json, [](const JsonRecord &source) { return XtreamMappers::category(source); });
}

std::optional<ContentList> XtreamDecoder::movies(QByteArrayView json, const XtreamMappers::MovieMarks &marks)
{
    return decode(json, [&marks](const JsonRecord &source) { return XtreamMappers::movie(source, marks); });
}

std::optional<ContentList> XtreamDecoder::series(QByteArrayView json, const ViewingMarks &marks)
{
    return decode(json, [&marks](const JsonRecord &source) { return XtreamMappers::series(source, marks); });
}

std::optional<ChannelList> XtreamDecoder::channels(QByteArrayView json, const ViewingMarks &marks)
{
    return decode(json, [&marks](const JsonRecord &source) { return XtreamMappers::channel(source, marks); });
}

bool XtreamDecoder::isArray(QByteArrayView json, qsizetype *size)
{
    std::lock_guard guard(m_mutex);
    simdjson::dom::array array;
    if (m_parser.parse(json.data(), size_t(json.size()), true).get(array) != simdjson::SUCCESS)
        return false;
    if (size)
        *size = qsizetype(array.size());
    return true;
}
