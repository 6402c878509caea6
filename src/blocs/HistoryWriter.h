#pragma once

#include "models/ContentsType.h"

#include <QCoroTask>
#include <QString>

// The writers of favourites, viewed items and resume points in the selected playlist's store.
// Each completes with true once the change is stored, false when nothing was changed.
class HistoryWriter {
public:
    virtual ~HistoryWriter() = default;
    // Toggles the id in the kind's favourites.
    virtual QCoro::Task<bool> liked(ContentsType kind, QString id) = 0;
    // Puts the id first in the kind's viewed list unless it is there already.
    virtual QCoro::Task<bool> watched(ContentsType kind, QString id) = 0;
    // Stores a resume point (fraction watched) in front of the kind's resume list.
    virtual QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString id, double fraction) = 0;
};
