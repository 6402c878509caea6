#pragma once

#include "models/CategoryModel.h"
#include "models/ChannelModel.h"
#include "models/ContentModel.h"

#include <QJsonObject>
#include <QList>

#include <memory>

using CategoryList = QList<std::shared_ptr<CategoryModel>>;
using ContentList = QList<std::shared_ptr<ContentModel>>;
using ChannelList = QList<std::shared_ptr<ChannelModel>>;

// The six lists of one catalogue: what a playlist parse gives, what the content source hands the
// content controller, and what its state holds.
struct CatalogueLists {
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
