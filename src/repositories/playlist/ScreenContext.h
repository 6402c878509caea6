#pragma once

#include "models/PlayListModel.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the playlist session needs from the screen that started it: the state controllers owned by
// the application shell, the no-connection view and the hand-over to the home screen. The shell
// implements it over its controllers and screen stack; the session never touches widgets.
//
// The session keeps the context (shared) while its requests and timers run, so an implementation
// that outlives its screens must make every call harmless once they are gone.
class ScreenContext {
public:
    virtual ~ScreenContext() = default;

    // Playlist controller: its current playlists (none reads as empty) and selected id.
    virtual PlayListList playlists() const = 0;
    virtual std::optional<QString> selectedPlaylistId() const = 0;
    // Sends UpdatePlayList.
    virtual void updatePlayList(const PlayListList &playlists) = 0;
    // Sends SelectPlayList for this context. With alreadySelected false the controller runs the
    // selection itself (PlaylistRepository::select without navigating) before publishing.
    virtual void selectPlayList(const QString &playlistId, bool alreadySelected) = 0;

    // Content controller: starts loading the catalogue; an empty URL means the Xtream account held
    // in AppValues, otherwise the M3U playlist at that URL.
    virtual void loadContents(const QString &m3uUrl) = 0;
    // Content controller: forgets the loaded catalogue.
    virtual void clearContents() = 0;

    // User controller: the expiry of the selected Xtream account, as the server sent it.
    virtual void updateExpired(const QString &expDate) = 0;

    // Shows the no-connection view as a modal dialog over the screen dimmed with black at 87 %
    // opacity; a click outside does not close it. Its "Reload" button closes the dialog, then
    // calls `reload`.
    virtual void showNoConnectAlert(std::function<void()> reload) = 0;
    // Replaces the whole screen stack by the home screen, so that "back" cannot return to the
    // screen that started the session.
    virtual void showHome() = 0;
};
