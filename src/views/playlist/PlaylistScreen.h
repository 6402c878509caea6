#pragma once

#include "models/PlayListModel.h"
#include "views/widgets/DialogOverlay.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

struct AppValues;
class LoadingWidget;
class NormalBtn;
class PlayListBloc;
class PlaylistItem;
class PlaylistRepository;
class QGridLayout;
class QLabel;
class QScrollArea;
class ScreenContext;

// The user's playlists as a grid of tiles with an add tile after them, beside the device's
// identity and the web site where playlists are managed. A tile opens the action dialog
// (connect, edit, delete); the add tile opens the form for a new playlist.
// Keyboard: arrows move over the three columns, Tab moves on, Enter activates, Escape leaves.
class PlaylistScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // The installation's identity and the selected account (the root's, for the whole run);
        // null reads as empty.
        const AppValues *values = nullptr;
        std::shared_ptr<PlayListBloc> playList;
        std::shared_ptr<PlaylistRepository> playlists;
        // The session's view of the root for a screen (deleting goes through it).
        std::function<std::shared_ptr<ScreenContext>(QWidget *screen)> screenContext;
        // The form for a playlist, or for a new one when null; null answer: nothing opens.
        std::function<QWidget *(const std::shared_ptr<PlayListModel> &playlist)> makeEdit;
        // The screen the program starts over with (the splash screen).
        std::function<QWidget *()> makeSplash;
        // Opens an address in the system browser. Unset: the platform's browser.
        std::function<bool(const QString &url)> openBrowser;
        // How long the spinner stays after switching before the screen leaves.
        std::chrono::milliseconds switchWait{10000};
    };

    static constexpr int kColumns = 3;
    static constexpr int kFocusDelayMs = 50;
    static constexpr const char *kManagePath = "manage-playlists/list/";

    explicit PlaylistScreen(Services services, QWidget *parent = nullptr);
    ~PlaylistScreen() override;

    // The management page of the service's web site.
    // The web site's page for managing playlists, below the service's web address.
    static QString managePageUrl(const QString &webUrl);

    int selectedIndex() const { return m_selected; }
    int itemCount() const { return int(m_items.size()); }
    PlaylistItem *item(int index) const { return m_items.value(index); }
    int focusedIndex() const;
    bool isBusy() const { return m_busy; }
    bool isNavigationAllowed() const { return m_navigationAllowed; }
    // The action dialog while it is open.
    DialogOverlay *actionDialog() const
    {
        return m_actionDialog && !m_actionDialog->isDismissed() ? m_actionDialog.data() : nullptr;
    }
    QWidget *webLink() const { return m_webLink; }
    QImage qrImage() const { return m_qr; }

    void selectItem(int index);
    // Enter or a click: the add tile opens the form, a playlist the action dialog.
    void activate(int index);
    void connectPlaylist(const std::shared_ptr<PlayListModel> &playlist);
    void editPlaylist(const std::shared_ptr<PlayListModel> &playlist);
    void deletePlaylist(const std::shared_ptr<PlayListModel> &playlist);
    void goBack();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *buildIdentityColumn();
    void rebuildGrid();
    void handleKeyboard(int key);
    void showActions(const std::shared_ptr<PlayListModel> &playlist);
    void setBusy(bool busy);
    void sizeQrCode();
    // A key in the action dialog; true when it was one of its keys.
    bool actionKey(int key);
    QCoro::Task<> removePlaylist(std::shared_ptr<PlayListModel> playlist);

    Services m_services;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_gridHolder = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_webLink = nullptr;
    QImage m_qr;
    QLabel *m_qrLabel = nullptr;
    QList<PlaylistItem *> m_items;
    int m_selected = -1;
    bool m_busy = false;
    bool m_navigationAllowed = true;
    LoadingWidget *m_spinner = nullptr;
    QPointer<DialogOverlay> m_actionDialog;
    QList<QPointer<NormalBtn>> m_actionButtons;
};
