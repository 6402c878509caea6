#include "models/ChannelModel.h"

#include "models/JsonRecord.h"

#include <QJsonArray>

std::shared_ptr<ChannelModel> ChannelModel::fromJson(const JsonRecord &json)
{
    json.checkTextOrAbsent("stream_type");
    QString title = json.title("name");
    // Some providers pad channel names with "=" as a separator; it never belongs to the name.
    title.remove(u'=');
    return std::make_shared<ChannelModel>(ChannelModel{
        .id = json.toText("stream_id"),
        .title = title,
        .icon = json.utf8TextOr("stream_icon"),
        .containerExtension = json.textOr("container_extension", QStringLiteral("ts"), true),
        .tvArchive = json.isNumberOne("tv_archive"),
        .categoryId = json.toTextOr("category_id", QStringLiteral(""), true),
        .m3uUrl = json.utf8TextOr("m3u_url"),
        .liked = json.boolOr("liked", false),
        .watched = json.boolOr("watched", false),
    });
}

QJsonObject ChannelModel::toJson() const
{
    QJsonArray programList;
    for (const auto &program : programs)
        programList.append(program->toJson());
    return QJsonObject{{"id", id},
                       {"title", title},
                       {"icon", icon.toString()},
                       {"containerExtension", containerExtension},
                       {"tvArchive", tvArchive},
                       {"categoryId", categoryId},
                       {"m3uUrl", m3uUrl.toString()},
                       {"programs", programList},
                       {"liked", liked},
                       {"watched", watched}};
}

std::shared_ptr<ChannelModel> ChannelModel::fromJson(const QJsonObject &json)
{
    return fromJson(JsonRecord(json));
}
