#pragma once

#include "repositories/playlist/ScreenContext.h"

#include <QPointer>
#include <QWidget>

class MyApp;

// The root's side of the playlist session: the root's controllers, the no-connection view on its
// screen stack and the hand-over to the home screen. It holds the root and the screen weakly:
// once they are gone every call does nothing and every question reads as empty.
class ShellScreenContext final : public ScreenContext {
public:
    ShellScreenContext(MyApp *app, QWidget *screen);

    PlayListList playlists() const override;
    std::optional<QString> selectedPlaylistId() const override;
    void updatePlayList(const PlayListList &playlists) override;
    void selectPlayList(const QString &playlistId, bool alreadySelected) override;
    void loadContents(const QString &m3uUrl) override;
    void clearContents() override;
    void updateExpired(const QString &expDate) override;
    void showNoConnectAlert(std::function<void()> reload) override;
    void showHome() override;

private:
    QPointer<MyApp> m_app;
    QPointer<QWidget> m_screen;
};
