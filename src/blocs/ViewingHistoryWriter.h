/*
 * Adapts a shared viewing history to the writer interface the controllers use for favourites,
 * viewed marks and resume points, holding one shared reference to that history.
 */
#pragma once

#include "blocs/HistoryWriter.h"

#include <memory>

class ViewingHistory;

// The playlist's viewing history as the controllers' writer of marks.
class ViewingHistoryWriter final : public HistoryWriter {
public:
    explicit ViewingHistoryWriter(std::shared_ptr<ViewingHistory> history);

    QCoro::Task<bool> liked(ContentsType kind, QString id) override;
    QCoro::Task<bool> watched(ContentsType kind, QString id) override;
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString id, double fraction) override;

private:
    std::shared_ptr<ViewingHistory> m_history;
};
