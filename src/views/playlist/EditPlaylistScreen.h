#pragma once

#include "models/PlayListModel.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

struct AppValues;
class NormalBtn;
class NormalInputWidget;
class PlayListBloc;
class PlaylistRepository;
class HeaderView;
class ScreenContext;
class Settings;

// The form that adds a playlist or edits one: an M3U address, or an Xtream Codes account
// (server, user name and password) sent as its M3U address. Empty fields turn red once the
// form has been submitted, and an address that is not http(s) with a host is refused with a
// message under it before anything is sent. An account being edited opens split into its
// fields. Keyboard: Tab walks tabs, fields and the submit button; Enter moves to the next field
// and sends from the last one; Escape leaves.
class EditPlaylistScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // The installation's identity and the selected account (the root's, for the whole run);
        // null reads as empty.
        const AppValues *values = nullptr;
        std::shared_ptr<PlayListBloc> playList;
        std::shared_ptr<PlaylistRepository> playlists;
        std::function<std::shared_ptr<ScreenContext>(QWidget *screen)> screenContext;
        // The screen the program starts over with (the splash screen).
        std::function<QWidget *()> makeSplash;
        // Keeps the playlist's own connection limit; null: the form does not offer it.
        std::shared_ptr<Settings> settings;
    };
    enum class Mode { M3u, Xtream };
    enum Field { Name, Url, User, Password };

    // Without a playlist the form adds one.
    EditPlaylistScreen(std::shared_ptr<PlayListModel> playlist, Services services, QWidget *parent = nullptr);
    ~EditPlaylistScreen() override;

    // The address sent for an Xtream Codes account.
    static QString xtreamUrl(const QString &server, const QString &user, const QString &password);
    // The message shown under the address for a PlaylistAddress::Problem; empty when none.
    static QString problemText(int problem);

    bool isNew() const { return !m_playlist; }
    Mode mode() const { return m_mode; }
    bool isSubmitted() const { return m_submitted; }
    bool isBusy() const { return m_busy; }
    NormalInputWidget *field(Field which) const;
    QWidget *tab(Mode mode) const;
    NormalBtn *submitButton() const { return m_submit; }
    // The streams the playlist may have open at once, where its provider states a wrong limit
    // (empty: the provider's); shown when an existing playlist is edited and settings are given.
    NormalInputWidget *connectionLimitField() const { return m_limitField; }
    // The limit typed in the field: 0 for empty, -1 when it is no whole number in range.
    static int parseConnectionLimit(const QString &text);
    QString title() const;

    void setMode(Mode mode);
    void submit();
    void goBack();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    QWidget *lastField() const;
    void onEntered(Field which);
    QCoro::Task<> send(QString name, QString url, QString type);

    std::shared_ptr<PlayListModel> m_playlist;
    Services m_services;
    Mode m_mode = Mode::M3u;
    bool m_submitted = false;
    bool m_busy = false;
    HeaderView *m_header = nullptr;
    QWidget *m_tabs[2] = {nullptr, nullptr};
    NormalInputWidget *m_fields[4] = {nullptr, nullptr, nullptr, nullptr};
    QWidget *m_xtreamRow = nullptr;
    NormalInputWidget *m_limitField = nullptr;
    NormalBtn *m_submit = nullptr;
};
