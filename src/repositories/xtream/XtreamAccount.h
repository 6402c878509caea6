#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QNetworkAccessManager;

// Xtream Codes account detection and login, as the playlist session runs them when a playlist is
// selected: the connection is derived from the playlist URL, then the login request tells
// whether the account answers.
namespace XtreamAccount {

struct Connection final {
    QString server; // scheme, "://", host and ":port" when the URL names one
    QString username;
    QString password;
    QString apiUrl; // server + "/player_api.php?username=" + user + "&password=" + password
};

// The connection named by a playlist URL: the query parameters username and password (any
// case), or the path shape ".../playlist/USER/PASSWORD/...", or else the whole URL as server with
// empty credentials. nullopt when the URL cannot be taken apart.
std::optional<Connection> connectionFromUrl(const QString &url);

struct LoginResult final {
    bool ok = false;
    qint64 serverTimeOffset = 0;     // server timestamp_now minus its time_now read as local time
    std::optional<QString> expireAt; // user_info.exp_date when present and not null
    // user_info.max_connections and active_cons; 0 when missing, unreadable or negative (a
    // provider that states no limit). They never make a login fail.
    int maxConnections = 0;
    int activeConnections = 0;
};

// GET apiUrl (20 s transfer limit). ok when the answer is an object with user_info and
// server_info, a readable time_now and timestamp_now, and an exp_date that is text or null.
QCoro::Task<LoginResult> login(QNetworkAccessManager &network, QString apiUrl);

// The session's steps together: derives the connection, stores it in AppValues, logs in and
// stores the server time offset. True when the account answered. A URL that cannot be taken
// apart is not an Xtream account (false), and the previous connection values are kept.
QCoro::Task<LoginResult> checkIsXtreme(QNetworkAccessManager &network, QString url);

} // namespace XtreamAccount
