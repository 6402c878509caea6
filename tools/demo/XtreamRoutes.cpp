// The Xtream Codes player API and the M3U exports of the demo provider.
#include "DemoServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const char *const kJson = "application/json";

// Ids in query parameters must be plain numbers.
std::optional<int> numberParam(const httplib::Request &req, const char *key)
{
    // Built once and reused. The nine-digit cap keeps toInt within int range, and an absent
    // parameter reads as an empty string, which fails the match.
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,9}$"));
    const QString v = QString::fromStdString(req.get_param_value(key));
    if (!re.match(v).hasMatch())
        return std::nullopt;
    return v.toInt();
}

} // namespace

QByteArray DemoServer::loginAnswer(const Account &account) const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Expiry: the end of the quarter after next, so it is the same for the whole day.
    const QDate expiryDay = now.date().addDays(90);
    // Midnight UTC of the day 90 days after today, so every login made during one UTC day reports
    // the same exp_date.
    const qint64 expiry = QDateTime(expiryDay, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const QJsonObject user{{"username", account.user},
                           {"password", account.password},
                           {"message", "Welcome to the Tavrel demo provider"},
                           {"auth", 1},
                           {"status", "Active"},
                           {"exp_date", QString::number(expiry)},
                           {"is_trial", "0"},
                           {"active_cons", QString::number(m_liveStreams.load())},
                           {"created_at", "1704067200"},
                           {"max_connections", QString::number(account.maxConnections)},
                           {"allowed_output_formats", QJsonArray{"m3u8", "ts"}}};
    const QJsonObject server{
        {"url", "127.0.0.1"},
        {"port", QString::number(m_port)},
        {"https_port", ""},
        {"server_protocol", "http"},
        {"rtmp_port", ""},
        {"timezone", "Europe/Istanbul"},
        {"timestamp_now", now.toSecsSinceEpoch()},
        {"time_now", now.addSecs(kServerUtcOffset).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {"process", true}};
    return QJsonDocument(QJsonObject{{"user_info", user}, {"server_info", server}}).toJson(QJsonDocument::Compact);
}

void DemoServer::routeXtream()
{
    m_server.Get("/player_api.php", [this](const httplib::Request &req, httplib::Response &res) {
        // A request with no action reads as an empty string, which selects the login answer.
        const std::string action = req.get_param_value("action");
        const Account *acc = account(req.get_param_value("username"), req.get_param_value("password"));
        // Panels answer a wrong login with HTTP 200 and a user_info that says auth 0.
        if (!acc)
            return m_faults.respond(QStringLiteral("login"), res, R"({"user_info":{"auth":0}})", kJson);
        // The name handed to m_faults is the action itself, or "login" for a bare request.
        const QString endpoint = action.empty() ? QStringLiteral("login") : QString::fromStdString(action);
        const QString base = baseUrl();
        QByteArray body;
        using Kind = Catalogue::Kind;
        if (action.empty()) {
            body = loginAnswer(*acc);
        } else if (action == "get_live_categories") {
            body = m_catalogue.categories(Kind::Live);
        } else if (action == "get_vod_categories") {
            body = m_catalogue.categories(Kind::Movie);
        } else if (action == "get_series_categories") {
            body = m_catalogue.categories(Kind::Series);
        } else if (action == "get_live_streams") {
            body = m_catalogue.streams(Kind::Live, base);
        } else if (action == "get_vod_streams") {
            body = m_catalogue.streams(Kind::Movie, base);
        } else if (action == "get_series") {
            body = m_catalogue.streams(Kind::Series, base);
        } else if (action == "get_simple_data_table") {
            // A bad id answers 400 directly and does not go through m_faults.respond.
            const auto id = numberParam(req, "stream_id");
            if (!id) {
                res.status = 400;
                return res.set_content(R"({"error":"stream_id must be a number"})", kJson);
            }
            // Uses guideNow(), which is either the time pinned by setGuideNow or the current UTC
            // time, with the same offset used for time_now in the login answer.
            body = m_catalogue.guide(*id, guideNow(), kServerUtcOffset);
        } else if (action == "get_vod_info") {
            const auto id = numberParam(req, "vod_id");
            if (!id) {
                res.status = 400;
                return res.set_content(R"({"error":"vod_id must be a number"})", kJson);
            }
            body = m_catalogue.vodInfo(*id, base);
        } else if (action == "get_series_info") {
            const auto id = numberParam(req, "series_id");
            if (!id) {
                res.status = 400;
                return res.set_content(R"({"error":"series_id must be a number"})", kJson);
            }
            // The account's episodesAsList flag is passed through, so accounts can differ in the
            // episode data they receive.
            body = m_catalogue.seriesInfo(*id, base, acc->episodesAsList);
        } else {
            // Unknown actions still answer 200 with an empty JSON array, through m_faults like the
            // rest.
            body = "[]";
        }
        m_faults.respond(endpoint, res, body.toStdString(), kJson);
    });

    // Shared by both playlist routes. Bad credentials give 401 with an empty body and an unknown
    // type gives 400. m3u and m3u_plus produce the same body, because type is never passed to the
    // catalogue.
    const auto exportM3u = [this](const std::string &user, const std::string &password, const std::string &type,
                                  httplib::Response &res) {
        const Account *acc = account(user, password);
        if (!acc) {
            res.status = 401;
            return res.set_content("", "text/plain");
        }
        if (type != "m3u_plus" && type != "m3u") {
            res.status = 400;
            return res.set_content("unknown type", "text/plain");
        }
        m_faults.respond(QStringLiteral("get.php"), res,
                         m_catalogue.m3u(baseUrl(), acc->user, acc->password).toStdString(), "audio/x-mpegurl");
    };
    m_server.Get("/get.php", [exportM3u](const httplib::Request &req, httplib::Response &res) {
        // A missing type defaults to m3u_plus, but a type that is given and empty is kept and then
        // rejected as unknown.
        const std::string type = req.has_param("type") ? req.get_param_value("type") : "m3u_plus";
        exportM3u(req.get_param_value("username"), req.get_param_value("password"), type, res);
    });
    // The pattern already limits type to the two accepted names, so the type check in exportM3u
    // never fails on this route.
    m_server.Get(R"(^/playlist/([^/]+)/([^/]+)/(m3u_plus|m3u)/*$)",
                 [exportM3u](const httplib::Request &req, httplib::Response &res) {
                     exportM3u(req.matches[1], req.matches[2], req.matches[3], res);
                 });
    // A plain M3U file, as a playlist host without an Xtream Codes API would serve it.
    m_server.Get("/lists/tavrel.m3u", [this](const httplib::Request &, httplib::Response &res) {
        // The plain list is always built for the third account; the request carries no
        // credentials.
        const Account &acc = accounts().at(2);
        // The header names the provider's XMLTV guide, as most hosts of plain playlists do.
        const QString guide =
            QStringLiteral("%1/xmltv.php?username=%2&password=%3").arg(baseUrl(), acc.user, acc.password);
        m_faults.respond(QStringLiteral("m3u"), res,
                         m_catalogue.m3u(baseUrl(), acc.user, acc.password, guide).toStdString(), "audio/x-mpegurl");
    });
    // Playlists of a folder named at start, served as they are: only the files found there then,
    // looked up by their bare name, so a request can name nothing else.
    QHash<QString, QString> listFiles;
    // The folder is scanned once, here. The table is copied into the handler, so files added later
    // are never served, and an empty listsDir leaves every request at 404.
    if (!m_options.listsDir.isEmpty()) {
        const QDir folder(m_options.listsDir);
        for (const QString &name : folder.entryList({QStringLiteral("*.m3u")}, QDir::Files))
            listFiles.insert(name, folder.filePath(name));
    }
    m_server.Get(R"(^/lists/files/([^/]+)$)", [this, listFiles](const httplib::Request &req, httplib::Response &res) {
        // A name not in the table yields an empty path, and [^/]+ keeps slashes out of the name,
        // so only files found at start resolve.
        const QString path = listFiles.value(QString::fromStdString(req.matches[1]));
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            res.status = 404;
            return res.set_content("no such playlist", "text/plain");
        }
        m_faults.respond(QStringLiteral("m3u"), res, file.readAll().toStdString(), "audio/x-mpegurl");
    });
    // The whole guide; sent gzip-encoded to clients that accept it.
    m_server.Get("/xmltv.php", [this](const httplib::Request &req, httplib::Response &res) {
        // The guide needs a valid login; otherwise it answers 401 with an empty body.
        if (!account(req.get_param_value("username"), req.get_param_value("password"))) {
            res.status = 401;
            return res.set_content("", "text/plain");
        }
        m_faults.respond(QStringLiteral("xmltv.php"), res, m_catalogue.xmltv(guideNow()).toStdString(), "text/xml");
    });
}

void DemoServer::setGuideNow(const QDateTime &utc)
{
    // Zero means "not pinned", so an invalid time clears the pin.
    m_guideNowMs = utc.isValid() ? utc.toMSecsSinceEpoch() : 0;
}

QDateTime DemoServer::guideNow() const
{
    const qint64 ms = m_guideNowMs.load();
    // With no pin, the guide follows the live UTC clock; a pin exactly at the epoch also reads as
    // unpinned.
    return ms ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime::currentDateTimeUtc();
}
