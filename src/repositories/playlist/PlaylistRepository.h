#pragma once

#include "models/PlayListModel.h"
#include "repositories/playlist/ScreenContext.h"
#include "repositories/xtream/XtreamAccount.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Settings;
class DataEncodeRepository;
class QNetworkAccessManager;
class StorageRepository;
class UtilRepository;

// The client of the playlist service. At start it authenticates the device, chooses the interface
// language, publishes the user's playlists, selects one, tells an Xtream Codes account from an M3U
// playlist, starts the catalogue and hands over to the home screen. Without the service it starts
// from the copy of the last answer kept in the core box; without that it tries three times and
// then shows the no-connection view. It also adds, edits and deletes playlists and uploads the
// parental PIN. Every request body carries its payload scrambled in the field "data".
//
// Nothing here throws: a failure ends the step quietly or answers false. Runs on the UI thread.
class PlaylistRepository final {
public:
    // The two fixed waits of the start. Defaults are the product's; only tests change them.
    struct SessionDelays {
        // Between publishing the playlists and selecting one.
        std::chrono::milliseconds beforeSelect{50};
        // Between starting the catalogue and replacing the screens by the home screen.
        std::chrono::milliseconds beforeHome{10000};
    };

    PlaylistRepository(std::shared_ptr<StorageRepository> storage, std::shared_ptr<UtilRepository> util,
                       std::shared_ptr<DataEncodeRepository> dataEncode, std::shared_ptr<Settings> settings);
    ~PlaylistRepository();
    PlaylistRepository(const PlaylistRepository &) = delete;
    PlaylistRepository &operator=(const PlaylistRepository &) = delete;

    using Context = std::shared_ptr<ScreenContext>;

    // Authenticates and goes on with loadData; any failure goes to loadLocalContents. Completes
    // when the whole road has run (home screen shown, or stopped where it stops).
    QCoro::Task<> load(Context context);
    // Starts from the stored copy; without one, repeats load (up to three attempts in a row) and
    // then shows the no-connection view whose "Reload" runs load again.
    QCoro::Task<> loadLocalContents(Context context);
    void showNoConnectAlert(Context context, std::function<void()> retry);
    // Chooses the language, stores and publishes the playlists, then selects one after a short
    // wait. With fromLocal the payload is rebuilt from the core box and `payload` is not used.
    QCoro::Task<> loadData(Context context, bool fromLocal, QJsonObject payload);
    // Makes a playlist the selected one (empty id: the recent one, else the first), opens its data
    // box and starts its catalogue. With navigate it also marks it selected in the playlist
    // controller and replaces the screens by the home screen after the wait. A later select
    // supersedes an earlier one still under way: the earlier stops at its next wait, so the
    // recent id, the data box, the account and the catalogue all end as the newest asked.
    QCoro::Task<> select(Context context, QString playlistId, bool navigate);
    // Derives the Xtream Codes connection from a playlist URL, logs in, and then sets the
    // connection in AppValues. True when the account answers. A URL that cannot be taken apart is
    // no account: false, no request, and the previous connection values stay.
    QCoro::Task<bool> checkIsXtreme(Context context, QString url);
    // Logs in to AppValues::xtreamApiUrl; sets the server time offset and publishes the expiry.
    QCoro::Task<bool> login(Context context);
    static bool isDemoPlaylist(const PlayListModel &playlist);

    // Adds (empty id) or edits a playlist on the service and in the playlist controller. Adding
    // the first playlist selects it; a new address for the selected playlist empties its cached
    // catalogue and selects it again, so the catalogue comes from the new address. False on any
    // failure, with the list unchanged.
    QCoro::Task<bool> editPlaylist(Context context, QString playlistId, QString name, QString url, QString type);
    // Deletes a playlist on the service, closes its data box and updates the playlist controller,
    // selecting a neighbour when the deleted one was selected. False on any failure.
    QCoro::Task<bool> deletePlaylist(Context context, QString playlistId);
    // Sends the parental PIN. True when the request completed and the service did not answer
    // {"status": false}.
    QCoro::Task<bool> updatePin(QString pin);

    // Automatic repeats of authenticate so far (0 to 2).
    int retryCount() const { return m_retryCount; }

    // Test setting: shortens the two start waits.
    void setDelaysForTesting(SessionDelays delays) { m_delays = delays; }
    SessionDelays delays() const { return m_delays; }

private:
    struct Account {
        std::optional<XtreamAccount::Connection> connection;
        XtreamAccount::LoginResult login;
    };
    // The account of a playlist URL and its login, without touching AppValues.
    QCoro::Task<Account> accountOf(QString url);
    // Makes the account the one in use (AppValues, server time offset, expiry).
    void applyAccount(const Context &context, const Account &account);

    struct Answer {
        bool ok = false;
        QByteArray body;
    };
    // POSTs {"data": scrambled payload} to apiUrl + path. Not ok on an encoding failure, no
    // connection or an HTTP error status.
    QCoro::Task<Answer> postScrambled(QString path, QJsonObject payload);
    // The fields every playlist request carries.
    static QJsonObject deviceFields();
    // The language step of loadData; false when the languages are not a list of objects.
    bool chooseLanguage(const QJsonValue &languages);

    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<UtilRepository> m_util;
    std::shared_ptr<Settings> m_settings;
    std::shared_ptr<DataEncodeRepository> m_dataEncode;
    std::unique_ptr<QNetworkAccessManager> m_network;
    // Gone with the repository: coroutines check it after each wait.
    std::unique_ptr<QObject> m_anchor;
    int m_retryCount = 0;
    quint64 m_selectionGeneration = 0;
    SessionDelays m_delays;
};
