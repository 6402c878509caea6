#pragma once

#include "models/JsonRecord.h"
#include "repositories/content/CatalogueLists.h"

#include <QByteArrayView>
#include <QHash>
#include <QJsonArray>

#include <mutex>
#include <optional>

// Records from the objects of the Xtream Codes list answers. Each mapper reads the provider's own
// field names and applies the record's field rules to the fields it keeps. Fields read but not
// kept (rating_5based, stream_type, added of channels) are never type-checked: servers disagree
// on their types, and rejecting them would empty whole lists.
namespace XtreamMappers {

// Marks of the movie list: favourites, watched and the resume fraction by movie id.
struct MovieMarks final {
    ViewingMarks marks;
    QHash<QString, double> progress;
};

std::shared_ptr<CategoryModel> category(const JsonRecord &source);
std::shared_ptr<ContentModel> movie(const JsonRecord &source, const MovieMarks &marks);
std::shared_ptr<ContentModel> series(const JsonRecord &source, const ViewingMarks &marks);
std::shared_ptr<ChannelModel> channel(const JsonRecord &source, const ViewingMarks &marks);

// Maps every element of an array (QJsonArray or simdjson array). All or nothing: an element that
// is not an object or a kept field of the wrong type gives nullopt.
template <class Array, class Map>
auto mapArray(const Array &array, Map &&map) -> std::optional<QList<decltype(map(std::declval<const JsonRecord &>()))>>
{
    using Record = decltype(map(std::declval<const JsonRecord &>()));
    QList<Record> records;
    TextPool pool;
    try {
        if constexpr (std::is_same_v<Array, QJsonArray>) {
            records.reserve(array.size());
            for (const QJsonValue &element : array) {
                if (!element.isObject())
                    return std::nullopt;
                const QJsonObject object = element.toObject();
                records.append(map(JsonRecord(object, &pool)));
            }
        } else {
            records.reserve(qsizetype(array.size()));
            for (const simdjson::dom::element element : array) {
                simdjson::dom::object object;
                if (element.get(object) != simdjson::SUCCESS)
                    return std::nullopt;
                records.append(map(JsonRecord(object, &pool)));
            }
        }
    } catch (const RecordFormatError &) {
        return std::nullopt;
    }
    return records;
}

} // namespace XtreamMappers

// Decodes list answers with one reusable simdjson parser (its buffers grow to the largest answer
// and are kept). Serialises its callers, so one decoder may be shared by worker threads.
class XtreamDecoder final {
public:
    XtreamDecoder() = default;
    XtreamDecoder(const XtreamDecoder &) = delete;
    XtreamDecoder &operator=(const XtreamDecoder &) = delete;

    // nullopt when the bytes are not a JSON array or any element does not fit its record.
    // The parser reads up to 64 bytes past the end of its input. Bytes whose allocation already
    // has that much room after them (values read from a box are slices of the file buffer) are
    // parsed where they lie; others are first copied into the parser's padded buffer.
    std::optional<CategoryList> categories(const QByteArray &json);
    std::optional<ContentList> movies(const QByteArray &json, const XtreamMappers::MovieMarks &marks);
    std::optional<ContentList> series(const QByteArray &json, const ViewingMarks &marks);
    std::optional<ChannelList> channels(const QByteArray &json, const ViewingMarks &marks);

    // True when the bytes are a JSON array; `size` receives its length.
    bool isArray(const QByteArray &json, qsizetype *size = nullptr);

    // True when the parser can read the bytes in place.
    static bool hasParserPadding(const QByteArray &json);

private:
    template <class Map>
    auto decode(const QByteArray &json, Map &&map)
        -> std::optional<QList<decltype(map(std::declval<const JsonRecord &>()))>>;
    // Parses under m_mutex; the array lives until the next parse.
    bool parseArray(const QByteArray &json, simdjson::dom::array &array);

    std::mutex m_mutex;
    simdjson::dom::parser m_parser;
};
