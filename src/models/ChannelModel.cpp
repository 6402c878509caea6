/*
 * Converts channels between JSON and ChannelModel. fromJson reads an account's provider keys
 * ("stream_id", "name", "num", …) through JsonRecord's field rules, which throw RecordFormatError
 * on a wrongly typed field, and it sets neither `stream` nor `programs`. toJson writes the channel
 * under its own member names, including its programmes and, only when `stream` is set, its headers
 * and catch-up rules. The QJsonObject overload only wraps the object in a JsonRecord without a
 * pool.
 */
#include "models/ChannelModel.h"

#include "models/JsonRecord.h"

#include <QJsonArray>

int ChannelModel::numberOf(const JsonRecord &json)
{
    // "num" arrives as a number or as text.
    bool ok = false;
    // Whatever the JSON type, the value is first turned into text: 7 and " 7 " both give 7, while
    // 7.5, "abc", a missing key and null (its fallback is empty) fail toInt.
    const int number = json.toTextOr("num", QString()).trimmed().toInt(&ok);
    // Zero and negative numbers also become 0, the value ChannelNumbering::take treats as "no
    // wish" and replaces with the highest number so far plus one.
    return ok && number > 0 ? number : 0;
}

std::shared_ptr<ChannelModel> ChannelModel::fromJson(const JsonRecord &json)
{
    // The value is not kept; the check only rejects the whole record when "stream_type" is neither
    // a string, null nor absent.
    json.checkTextOrAbsent("stream_type");
    QString title = json.title("name");
    // Some providers pad channel names with "=" as a separator; it never belongs to the name.
    title.remove(u'=');
    // tvArchive is true only for the JSON number 1, so the string "1" gives false. A missing
    // "stream_id" gives the id "null". containerExtension falls back to "ts", and with categoryId
    // it is pooled.
    return std::make_shared<ChannelModel>(ChannelModel{
        .id = json.toText("stream_id"),
        .title = title,
        .icon = json.utf8TextOr("stream_icon"),
        .containerExtension = json.textOr("container_extension", QStringLiteral("ts"), true),
        .tvArchive = json.isNumberOne("tv_archive"),
        .categoryId = json.toTextOr("category_id", QStringLiteral(""), true),
        .m3uUrl = json.utf8TextOr("m3u_url"),
        .guideId = json.utf8TextOr("epg_channel_id"),
        .number = numberOf(json),
        .liked = json.boolOr("liked", false),
        .watched = json.boolOr("watched", false),
    });
}

QJsonObject ChannelModel::toJson() const
{
    QJsonArray programList;
    for (const auto &program : programs)
        programList.append(program->toJson());
    QJsonObject object{{"id", id},
                       {"title", title},
                       {"icon", icon.toString()},
                       {"containerExtension", containerExtension},
                       {"tvArchive", tvArchive},
                       {"categoryId", categoryId},
                       {"m3uUrl", m3uUrl.toString()},
                       {"programs", programList},
                       {"liked", liked},
                       {"watched", watched},
                       {"number", number},
                       {"guideId", guideId.toString()}};
    // Without a stream, the "headers" and "catchup" keys are left out rather than written empty.
    if (stream) {
        QJsonObject headers;
        // QJsonObject::insert replaces an existing key, so among header fields whose names match
        // exactly only the last value is written.
        for (const auto &field : stream->headers.fields)
            headers.insert(QString::fromUtf8(field.first), QString::fromUtf8(field.second));
        object.insert(QStringLiteral("headers"), headers);
        const ChannelCatchup &catchup = stream->catchup;
        object.insert(QStringLiteral("catchup"), QJsonObject{{"mode", catchup.mode},
                                                             {"source", catchup.source},
                                                             {"days", catchup.days},
                                                             {"correctionMinutes", catchup.correctionMinutes},
                                                             {"shiftMinutes", catchup.shiftMinutes},
                                                             {"utcTimes", catchup.utcTimes}});
    }
    return object;
}

std::shared_ptr<ChannelModel> ChannelModel::fromJson(const QJsonObject &json)
{
    return fromJson(JsonRecord(json));
}
