#pragma once

#include "blocs/Bloc.h"
#include "models/PlayListModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

enum class PlayListProcessStatus { INIT, UPDATED, SELECTED };

// The user's playlists and which one is selected.
struct PlayListState final {
    PlayListProcessStatus status = PlayListProcessStatus::INIT;
    std::optional<PlayListList> playlists; // none reads as the empty list
    std::optional<QString> selectedPlaylistId;

    PlayListList playlistsOrEmpty() const { return playlists.value_or(PlayListList{}); }

    // Compared over every field; playlists are the same when they hold equal records in order.
    friend bool operator==(const PlayListState &a, const PlayListState &b)
    {
        if (a.status != b.status || a.selectedPlaylistId != b.selectedPlaylistId ||
            a.playlists.has_value() != b.playlists.has_value())
            return false;
        if (!a.playlists)
            return true;
        const PlayListList &x = *a.playlists;
        const PlayListList &y = *b.playlists;
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (x[i] == y[i])
                continue;
            if (!x[i] || !y[i] || x[i]->id != y[i]->id || x[i]->url != y[i]->url || x[i]->title != y[i]->title ||
                x[i]->isProtected != y[i]->isProtected)
                return false;
        }
        return true;
    }
};
