// Any bytes through the Xtream list decoders: no crash, and a list that
// decodes through simdjson gives the same records through QJsonDocument.
#include "repositories/content/xtream/XtreamMappers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

namespace {
template <class List> QByteArray render(const List &list)
{
    QJsonArray array;
    for (const auto &record : list)
        array.append(record->toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static XtreamDecoder decoder;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const XtreamMappers::MovieMarks movieMarks{ViewingMarks::fromLists({"1"}, {"2"}), {{"1", 0.5}}};
    const ViewingMarks marks = ViewingMarks::fromLists({"1"}, {"2"});
    decoder.categories(bytes);
    decoder.series(bytes, marks);
    const auto channels = decoder.channels(bytes, marks);
    const auto movies = decoder.movies(bytes, movieMarks);

    // QJsonDocument rejects some inputs simdjson takes (and the other way round); compare only
    // where both readers accept the document.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (movies && document.isArray()) {
        const auto viaQt = XtreamMappers::mapArray(
            document.array(), [&](const JsonRecord &r) { return XtreamMappers::movie(r, movieMarks); });
        if (viaQt && render(*viaQt) != render(*movies))
            std::abort();
    }
    if (channels) {
        for (const auto &channel : *channels) {
            if (channel->title.contains(u'='))
                std::abort();
        }
    }
    return 0;
}
