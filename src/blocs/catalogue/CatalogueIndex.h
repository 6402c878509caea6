#pragma once

#include "blocs/catalogue/ChannelNumbers.h"
#include "blocs/catalogue/ContentGridIndex.h"
#include "blocs/catalogue/TitleIndex.h"
#include "models/CatalogueLists.h"

#include <memory>

// The look-up tables of one loaded catalogue, one per list: the movie and series grid indexes
// (titles, sort orders, category counts) and the channel titles with their A-Z orders, numbers
// and category counts. Built once
// when a catalogue loads (off the UI thread for a large one) and shared, read only, by every screen
// that filters, sorts or searches the catalogue.
class CatalogueIndex final {
public:
    // Reads only fields that never change after a record is made, so it may run on a worker.
    static std::shared_ptr<const CatalogueIndex> build(const CatalogueLists &lists);

    std::shared_ptr<const ContentGridIndex> movies;
    std::shared_ptr<const ContentGridIndex> series;
    TitleIndex channelTitles;
    ChannelNumbers channelNumbers;             // the numbers of the whole live list
    QHash<QString, int> channelCategoryCounts; // channels per category id
    ChannelList channels;                      // the indexed channel list, to tell whether the index is for a list

    bool isFor(const CatalogueLists &lists) const;
};
