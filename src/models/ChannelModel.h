#pragma once

#include "models/ProgramModel.h"
#include "models/Utf8Text.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class JsonRecord;

// A live channel. Shared by reference between states and screens; only `programs`, `liked` and
// `watched` change after creation.
struct ChannelModel final {
    const QString id{};
    const QString title{};
    const Utf8Text icon{};
    const QString containerExtension{};
    const bool tvArchive = false;
    const QString categoryId{};
    const Utf8Text m3uUrl{};
    QList<std::shared_ptr<ProgramModel>> programs{};
    bool liked = false;
    bool watched = false;

    static std::shared_ptr<ChannelModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<ChannelModel> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
