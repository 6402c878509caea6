#pragma once

#include "models/CategoryModel.h"
#include "models/ChannelModel.h"
#include "models/ContentModel.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

using CategoryList = QList<std::shared_ptr<CategoryModel>>;
using ContentList = QList<std::shared_ptr<ContentModel>>;
using ChannelList = QList<std::shared_ptr<ChannelModel>>;

// The titles of the three pseudo-categories put in front of a non-empty category list. They are
// looked up in the interface language by the caller, on the UI thread, when a list is built.
struct PseudoCategoryTitles final {
    QString first; // "continue-watching" for movies, "recent" for series and channels
    QString all;
    QString favorites;
};

// Puts "continue-watching" (movies) or "recent" (other kinds), "all" and "favorites" in front.
void prependPseudoCategories(CategoryList &list, bool movies, const PseudoCategoryTitles &titles);

// The favourite and watched marks of one kind, as sets for quick lookup.
struct ViewingMarks final {
    QSet<QString> favorites;
    QSet<QString> watched;

    static ViewingMarks fromLists(const QStringList &favorites, const QStringList &watched);
};

// The whole catalogue of an M3U playlist.
struct M3uCatalogue final {
    CategoryList movieCategories;
    CategoryList seriesCategories;
    CategoryList channelCategories;
    ContentList movies;
    ContentList series;
    ChannelList channels;

    // The six lists under their wire names, records written with their toJson.
    QJsonObject toJson() const;
    // The number of items of each list under the same names.
    QJsonObject summary() const;
};
