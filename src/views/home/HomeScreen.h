#pragma once

#include "models/ContentsType.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

struct AppValues;
class ContentRepository;
class DialogOverlay;
class IconBtn;
class LocalizationBloc;
class QLabel;
class UserBloc;

// The main menu: eight tiles (Live, Movies, Account, Series, Change Playlist, Settings, Reload,
// File), the expiry of the selected account in the header, the account and exit dialogs. From
// its first opening on, closing the window asks through the exit dialog. Keyboard: arrows and
// Tab move between tiles, Enter activates, Escape asks to exit.
class HomeScreen final : public QWidget {
    Q_OBJECT
public:
    // What the screen reads and the screens its tiles open. A tile whose screen hook is unset (or
    // answers null) highlights and takes focus but opens nothing.
    struct Services {
        // The installation's identity and the selected account (the root's, for the whole run);
        // null reads as empty.
        const AppValues *values = nullptr;
        std::shared_ptr<UserBloc> user;                           // the expiry in the header
        std::shared_ptr<LocalizationBloc> localization;           // a new language redraws the texts
        std::shared_ptr<ContentRepository> catalogue;             // Reload clears its stored copy
        std::function<QWidget *(ContentsType kind)> makeContents; // channel, movie or series
        // Live TV with the guide grid open over it (the Live tile's menu); null: no such entry.
        std::function<QWidget *()> makeGuide;
        std::function<QWidget *()> makePlaylists;
        std::function<QWidget *()> makeSettings;
        std::function<QWidget *(const QString &filePath)> makeFilePlayer;
        // The screen Reload starts over with (the splash screen).
        std::function<QWidget *()> makeSplash;
        // Asks for a local video file; empty when cancelled. Unset: the platform dialog.
        std::function<QString(const QString &title)> pickFile;
        // Ends the program with the code. Unset: the platform's exit.
        std::function<void(int code)> exit;
    };

    static constexpr int kFocusDelayMs = 50;

    explicit HomeScreen(Services services, QWidget *parent = nullptr);
    ~HomeScreen() override;

    // The expiry as the header shows it: a local "yyyy-MM-dd" date of the seconds since
    // 1970-01-01 UTC, "Unlimited" when there is none.
    static QString expiryText(const QString &expireAt);

    int selectedTile() const { return m_selected; }
    IconBtn *tile(int index) const { return m_tiles.value(index); }
    // The tile that has the keyboard focus; -1 when none.
    int focusedTile() const;
    bool isNavigationAllowed() const { return m_navigationAllowed; }
    bool isExitDialogOpen() const;
    bool isLargeLayout() const { return m_large; }
    QString headerText() const;

    // The tile's action, as a click or Enter runs it.
    void activate(int index);
    void showExitDialog();
    // The Live tile's menu (the Menu key or a right click on the tile): Live TV, or the TV guide.
    void showLiveMenu();
    // Opens Live TV with the guide grid over it.
    void openGuide();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void handleKey(int key);
    void moveTo(int index);
    void openScreen(QWidget *screen);
    void updateHeader(const QString &expireAt);
    void refreshHeader();
    void reload();
    void openFile();

    void exitProgram(int code);

    Services m_services;
    QWidget *m_page = nullptr;
    QLabel *m_header = nullptr;
    QList<IconBtn *> m_tiles;
    int m_selected = -1;
    bool m_navigationAllowed = true;
    bool m_large = false;
    bool m_closeRouted = false;
    QString m_expiry;
    QPointer<DialogOverlay> m_exitDialog;
};
