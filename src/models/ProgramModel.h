#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

class JsonRecord;

// A programme-guide entry. Title and description stay in the guide's Base64 form and are decoded
// only for display.
struct ProgramModel final {
    const QString id{};
    const QString title{};
    const QString startTimestamp{}; // Unix seconds
    const QString stopTimestamp{};  // Unix seconds
    const QString description{};
    const bool hasArchive = false;
    // The guide's id of the programme in the provider's archive ("catchup-id"); empty when none.
    const QString catchupId{};

    static std::shared_ptr<ProgramModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<ProgramModel> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
