/*
 * Queues playlist events and handles each on the bloc's turn. An update replaces the playlist
 * list. A selection runs the injected Selection coroutine unless the caller has already done so,
 * then publishes the selected id. Each selection bumps a generation counter, so only the newest
 * one reaches the state.
 */
#include "blocs/playlist/PlayListBloc.h"

#include <exception>

PlayListBloc::PlayListBloc(Selection selection) : m_selection(std::move(selection))
{
}

void PlayListBloc::updatePlayList(const PlayListList &playlists)
{
    add(UpdatePlayList{playlists});
}

void PlayListBloc::selectPlayList(QObject *context, const QString &playlistId, bool alreadySelected)
{
    add(SelectPlayList{context, playlistId, alreadySelected});
}

void PlayListBloc::add(UpdatePlayList event)
{
    post([this, event] {
        PlayListState next = state();
        next.status = PlayListProcessStatus::UPDATED;
        next.playlists = event.urls;
        emitState(std::move(next));
    });
}

void PlayListBloc::add(SelectPlayList event)
{
    post([this, event] { onSelectPlayList(event); });
}

QCoro::Task<> PlayListBloc::onSelectPlayList(SelectPlayList event)
{
    const auto guard = alive();
    // The newest selection is the one published: an older one that ends later publishes nothing.
    const quint64 generation = ++m_selectGeneration;
    if (!event.alreadySelected && m_selection) {
        // Copied so that the call keeps its own callable while the coroutine is suspended.
        const Selection selection = m_selection;
        try {
            // A context screen destroyed before this point reaches the selection as null.
            co_await selection(event.context.data(), event.playlistId);
        } catch (const std::exception &) {
            // The selection reports no failure; the state below follows all the same.
        }
        if (!guard || generation != m_selectGeneration)
            co_return;
    }
    PlayListState next = state();
    next.status = PlayListProcessStatus::SELECTED;
    next.selectedPlaylistId = event.playlistId;
    emitState(std::move(next));
}
