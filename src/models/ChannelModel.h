#pragma once

#include "models/ChannelStream.h"
#include "models/ProgramModel.h"
#include "models/Utf8Text.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class JsonRecord;

// A live channel. Shared by reference between states and screens; only `programs`, `liked` and
// `watched` change after creation (and `number`, while its list is being built).
struct ChannelModel final {
    const QString id{};
    const QString title{};
    const Utf8Text icon{};
    const QString containerExtension{};
    const bool tvArchive = false;
    const QString categoryId{};
    const Utf8Text m3uUrl{};
    // The channel's id in the programme guide ("tvg-id", an account's "epg_channel_id").
    const Utf8Text guideId{};
    // Its number in the playlist: its own, or the one after the highest before it.
    int number = 0;
    // Headers and catch-up rules of its playlist entry; null when it has none.
    std::shared_ptr<const ChannelStream> stream{};
    QList<std::shared_ptr<ProgramModel>> programs{};
    bool liked = false;
    bool watched = false;

    static std::shared_ptr<ChannelModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<ChannelModel> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // The number an account's record asks for ("num", a number or a text); 0 when none.
    static int numberOf(const JsonRecord &json);
};
