/*
 * Each method awaits the same-named call on the shared viewing history and completes with its
 * answer.
 */
#include "blocs/ViewingHistoryWriter.h"

#include "repositories/history/ViewingHistory.h"

ViewingHistoryWriter::ViewingHistoryWriter(std::shared_ptr<ViewingHistory> history) : m_history(std::move(history)) {}

QCoro::Task<bool> ViewingHistoryWriter::liked(ContentsType kind, QString id)
{
    // The local copy lives in the coroutine frame, so the history stays alive while its call is
    // suspended, even if the writer is destroyed meanwhile.
    const auto history = m_history;
    co_return co_await history->liked(kind, id);
}

QCoro::Task<bool> ViewingHistoryWriter::watched(ContentsType kind, QString id)
{
    const auto history = m_history;
    co_return co_await history->watched(kind, id);
}

QCoro::Task<bool> ViewingHistoryWriter::saveToContinueWatching(ContentsType kind, QString id, double fraction)
{
    const auto history = m_history;
    co_return co_await history->saveToContinueWatching(kind, id, fraction);
}
