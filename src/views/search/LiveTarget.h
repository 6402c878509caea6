#pragma once

#include "blocs/content/ContentState.h"

#include <QStringList>

// Where a channel found by the search stands in the live-TV screen's lists: the index of its
// category among the shown categories (hidden ones left out) and its index among the channels
// of that category in the chosen channel order ("a-z", "z-a" or the catalogue's), both by the
// same rules the live-TV screen lists them with. A channel whose category is hidden (or
// unknown) opens in "all", where every channel is listed.
struct LiveTarget final {
    int categoryIndex = -1;
    int channelIndex = -1;

    static LiveTarget of(const ContentState &state, const ChannelModel &channel, const QStringList &hiddenCategoryIds,
                         const QString &sortChannelType);
};
