#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

class JsonRecord;

// A category of channels, movies or series. Besides the source's own there are the
// pseudo-categories below, made directly by the catalogue code and recognised by id.
struct CategoryModel final {
    static inline const QString continueWatchingId = QStringLiteral("continue-watching");
    static inline const QString recentId = QStringLiteral("recent");
    static inline const QString allId = QStringLiteral("all");
    static inline const QString favoritesId = QStringLiteral("favorites");

    const QString id{};
    const QString title{};

    static std::shared_ptr<CategoryModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<CategoryModel> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
