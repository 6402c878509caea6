/*
 * Derives an Xtream Codes connection from a playlist URL, logs in with it and reads the account
 * details from the answer. connectionFromUrl only parses. login fetches the API URL and checks the
 * answer's shape. checkIsXtreme runs the two in order and writes into the shared AppValues: the
 * connection before the request, and the server time offset only after a successful login.
 * integerOf reads numbers that panels send either as JSON numbers or as text.
 */
#include "repositories/xtream/XtreamAccount.h"

#include "core/AppValues.h"
#include "repositories/net/HttpFetch.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>
#include <memory>

namespace XtreamAccount {

namespace {

// Only the credentials are percent-encoded; the server part is used as it stands. For example, the
// password "a&b" becomes "a%26b".
QString apiUrlOf(const QString &server, const QString &username, const QString &password)
{
    // The server expects the credentials as query values: encode them so that a "&" or "#" in a
    // password stays part of it.
    const auto encode = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    return server + QStringLiteral("/player_api.php?username=") + encode(username) + QStringLiteral("&password=") +
           encode(password);
}

// Fractions are cut toward zero (3.9 gives 3), and text is trimmed before parsing ("  42 " gives
// 42). Text that is not a whole number, such as "4.5", gives nullopt.
std::optional<qint64> integerOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Past this a double holds no exact whole number, and the conversion would be undefined.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e15)
            return std::nullopt;
        return qint64(d);
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

} // namespace

std::optional<Connection> connectionFromUrl(const QString &url)
{
    Connection connection;
    // Both markers are searched anywhere in the raw text, and this query form is tried before the
    // /playlist/ form.
    if (url.contains(QLatin1String("username=")) && url.contains(QLatin1String("password="))) {
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty())
            return std::nullopt;
        connection.server = parsed.scheme() + QStringLiteral("://") + parsed.host();
        if (parsed.port() != -1)
            connection.server += u':' + QString::number(parsed.port());
        const QUrlQuery query(parsed);
        QStringList seen;
        for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
            // The first value of each parameter counts.
            if (seen.contains(name))
                continue;
            seen.append(name);
            // An empty first value still counts as seen, so the credential stays empty even if the
            // parameter appears again with a value.
            if (value.isEmpty())
                continue;
            if (name.toLower() == QLatin1String("username"))
                connection.username = value;
            else if (name.toLower() == QLatin1String("password"))
                connection.password = value;
        }
    } else if (url.contains(QLatin1String("/playlist/"))) {
        const qsizetype at = url.indexOf(QLatin1String("/playlist/"));
        connection.server = url.left(at);
        const QStringList pieces = url.mid(at + 10).split(u'/');
        if (pieces.size() < 2)
            return std::nullopt;
        connection.username = QUrl::fromPercentEncoding(pieces[0].toUtf8());
        connection.password = QUrl::fromPercentEncoding(pieces[1].toUtf8());
    } else {
        // The API URL is still built here, with empty username and password.
        connection.server = url;
    }
    connection.apiUrl = apiUrlOf(connection.server, connection.username, connection.password);
    return connection;
}

QCoro::Task<LoginResult> login(QNetworkAccessManager &network, QString apiUrl)
{
    LoginResult result;
    const HttpFetch::Result answerBytes =
        co_await HttpFetch::get(network, QNetworkRequest(QUrl(apiUrl)), HttpFetch::Limit::login);
    if (!answerBytes.ok())
        co_return result;
    const QJsonDocument document = QJsonDocument::fromJson(answerBytes.body);
    if (!document.isObject())
        co_return result;
    const QJsonObject answer = document.object();
    const QJsonValue userInfo = answer.value(QLatin1String("user_info"));
    const QJsonValue serverInfo = answer.value(QLatin1String("server_info"));
    if (userInfo.isUndefined() || userInfo.isNull() || serverInfo.isUndefined() || serverInfo.isNull())
        co_return result;

    const QJsonObject server = serverInfo.toObject();
    // The pattern has no zone, so time_now is read as local time. If timestamp_now is 1000 and
    // time_now reads as 970 seconds since the epoch, the offset is 30.
    const QDateTime serverClock = QDateTime::fromString(server.value(QLatin1String("time_now")).toString(),
                                                        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const std::optional<qint64> timestamp = integerOf(server.value(QLatin1String("timestamp_now")));
    if (!serverClock.isValid() || !timestamp)
        co_return result;

    const QJsonValue expiry = userInfo.toObject().value(QLatin1String("exp_date"));
    if (!expiry.isUndefined() && !expiry.isNull()) {
        // Panels send the seconds as text or as a number; both mean the same expiry.
        if (expiry.isString()) {
            result.expireAt = expiry.toString();
        } else if (const std::optional<qint64> seconds = integerOf(expiry); seconds && expiry.isDouble()) {
            result.expireAt = QString::number(*seconds);
        } else {
            co_return result;
        }
    }
    const QJsonObject user = userInfo.toObject();
    const auto count = [&user](const char *field) {
        const std::optional<qint64> n = integerOf(user.value(QLatin1String(field)));
        // Anything outside 1..99999 reads as 0, so "-1" and 150000 both give 0.
        return n && *n > 0 && *n < 100000 ? int(*n) : 0;
    };
    result.maxConnections = count("max_connections");
    result.activeConnections = count("active_cons");
    result.serverTimeOffset = *timestamp - serverClock.toSecsSinceEpoch();
    result.ok = true;
    co_return result;
}

QCoro::Task<LoginResult> checkIsXtreme(QNetworkAccessManager &network, QString url)
{
    const std::optional<Connection> connection = connectionFromUrl(url);
    if (!connection)
        co_return LoginResult{};
    // The new connection replaces the old one even if the login below fails; only serverTimeOffset
    // waits for success.
    AppValues &values = AppValues::instance();
    values.xtreamServer = connection->server;
    values.xtreamUsername = connection->username;
    values.xtreamPassword = connection->password;
    values.xtreamApiUrl = connection->apiUrl;
    LoginResult result = co_await login(network, connection->apiUrl);
    if (result.ok)
        values.serverTimeOffset = result.serverTimeOffset;
    co_return result;
}

} // namespace XtreamAccount
