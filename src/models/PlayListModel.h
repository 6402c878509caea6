#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class JsonRecord;

// A playlist of the user as the playlist service keeps it.
struct PlayListModel final {
    const QString id{};
    const QString url{}; // an M3U URL or an Xtream Codes account URL
    const QString title{};
    const bool isProtected = false;

    static std::shared_ptr<PlayListModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<PlayListModel> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// The user's playlists, in the service's order.
using PlayListList = QList<std::shared_ptr<PlayListModel>>;
