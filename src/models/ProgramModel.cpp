/*
 * Builds a ProgramModel from a guide entry, or from a QJsonObject wrapped in a JsonRecord, so both
 * paths share one set of field reads. toJson writes camelCase keys. The timestamps stay as text
 * and are never converted to numbers here.
 */
#include "models/ProgramModel.h"

#include "models/JsonRecord.h"

std::shared_ptr<ProgramModel> ProgramModel::fromJson(const JsonRecord &json)
{
    return std::make_shared<ProgramModel>(ProgramModel{
        .id = json.toText("id"),
        .title = json.title("title"),
        .startTimestamp = json.toText("start_timestamp"),
        .stopTimestamp = json.toText("stop_timestamp"),
        .description = json.requiredText("description"),
        // The guide sends the flag as 1 or "1".
        .hasArchive = json.value("has_archive").toText() == QLatin1String("1"),
    });
}

QJsonObject ProgramModel::toJson() const
{
    // hasArchive goes out as a JSON bool, not as the guide's 1 or "1".
    return QJsonObject{{"id", id},
                       {"title", title},
                       {"startTimestamp", startTimestamp},
                       {"stopTimestamp", stopTimestamp},
                       {"description", description},
                       {"hasArchive", hasArchive}};
}

std::shared_ptr<ProgramModel> ProgramModel::fromJson(const QJsonObject &json)
{
    return fromJson(JsonRecord(json));
}
