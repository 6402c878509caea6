#pragma once

#include "blocs/Bloc.h"
#include "blocs/playlist/PlayListEvent.h"
#include "blocs/playlist/PlayListState.h"

#include <QCoroTask>

#include <functional>

// The user's playlists as last received from the playlist service, and the selected one.
class PlayListBloc final : public Bloc<PlayListState> {
public:
    // Runs the playlist selection of the service session (opens the playlist's store and starts
    // loading its catalogue) for a screen and a playlist id, without navigating.
    using Selection = std::function<QCoro::Task<>(QObject *context, QString playlistId)>;

    explicit PlayListBloc(Selection selection);

    void updatePlayList(const PlayListList &playlists);
    // With alreadySelected the caller has made the selection itself and only the state follows.
    void selectPlayList(QObject *context, const QString &playlistId, bool alreadySelected);

    void add(UpdatePlayList event);
    void add(SelectPlayList event);

private:
    QCoro::Task<> onSelectPlayList(SelectPlayList event);

    Selection m_selection;
    quint64 m_selectGeneration = 0;
};
