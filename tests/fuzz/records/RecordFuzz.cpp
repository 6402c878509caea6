// Record factories on arbitrary JSON: whatever the input, no crash, and the QJsonDocument and
// simdjson readers give the same outcome (the same records, or both reject).
#include "models/CastModel.h"
#include "models/CastMovieModel.h"
#include "models/CategoryModel.h"
#include "models/ChannelModel.h"
#include "models/ContentModel.h"
#include "models/EpisodModel.h"
#include "models/PlayListModel.h"
#include "models/ProgramModel.h"
#include "models/RecordList.h"
#include "models/SeasonModel.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

namespace {

// Builds the record and writes it back out, so both readers are judged by the JSON they produce. A
// RecordFormatError counts as a rejection and becomes nullopt; any other exception leaves the
// function and stops the run.
template <class Model> std::optional<QJsonObject> built(const JsonRecord &json)
{
    try {
        return Model::fromJson(json)->toJson();
    } catch (const RecordFormatError &) {
        return std::nullopt;
    }
}

// The TextPool is made for this call and outlives both uses of the simdjson-backed record. The two
// optionals must match exactly, so one reader rejecting while the other accepts aborts just as
// differing fields do.
template <class Model> void compareObject(const QJsonObject &qt, simdjson::dom::object simd)
{
    TextPool pool;
    const auto a = built<Model>(JsonRecord(qt));
    const auto b = built<Model>(JsonRecord(simd, &pool));
    if (a != b)
        std::abort();
}

// Two rejections pass. Otherwise both readers must accept, with equal lengths, before the records
// are compared pair by pair through their JSON.
template <class Model> void compareList(const QJsonArray &qt, simdjson::dom::array simd)
{
    const auto a = recordsFromArray<Model>(qt);
    const auto b = recordsFromArray<Model>(simd);
    if (a.has_value() != b.has_value() || (a && a->size() != b->size()))
        std::abort();
    for (qsizetype i = 0; a && i < a->size(); ++i) {
        if (a->at(i)->toJson() != b->at(i)->toJson())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Inputs that either reader refuses are skipped, so only documents both of them parse are
    // compared.
    if (error.error != QJsonParseError::NoError)
        return 0;
    // One parser for the whole run: a fresh one per input would allocate its buffers every time.
    static simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(bytes.constData(), size_t(bytes.size())).get(root) != simdjson::SUCCESS)
        return 0;

    simdjson::dom::object object;
    simdjson::dom::array array;
    // An object goes to all nine record factories and an array to the three list readers; any
    // other top-level value is parsed but never compared.
    if (document.isObject() && root.get(object) == simdjson::SUCCESS) {
        const QJsonObject qt = document.object();
        compareObject<ChannelModel>(qt, object);
        compareObject<ContentModel>(qt, object);
        compareObject<CategoryModel>(qt, object);
        compareObject<ProgramModel>(qt, object);
        compareObject<SeasonModel>(qt, object);
        compareObject<EpisodModel>(qt, object);
        compareObject<CastModel>(qt, object);
        compareObject<CastMovieModel>(qt, object);
        compareObject<PlayListModel>(qt, object);
    } else if (document.isArray() && root.get(array) == simdjson::SUCCESS) {
        const QJsonArray qt = document.array();
        compareList<ChannelModel>(qt, array);
        compareList<ContentModel>(qt, array);
        compareList<EpisodModel>(qt, array);
    }
    return 0;
}
