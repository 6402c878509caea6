// The playlist service: device session, playlists and the parental PIN, with scrambled payloads.
#include "DemoServer.h"
#include "repositories/data_encode/DataEncodeRepository.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Compact JSON text of o, used for every response body here.
std::string json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Every error answer has the same shape, status false and a message, with the given HTTP status.
void fail(httplib::Response &res, int status, const QString &message)
{
    res.status = status;
    res.set_content(json(QJsonObject{{"status", false}, {"message", message}}), "application/json");
}

// The object carried scrambled in the body's "data" field, or nullopt.
std::optional<QJsonObject> payloadOf(const httplib::Request &req)
{
    // A body that is not a JSON object, or has no string "data", yields nullopt; only a decoded
    // value that is itself an object is accepted.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
    const QJsonValue data = doc.object().value(QStringLiteral("data"));
    if (!data.isString())
        return std::nullopt;
    const DataEncodeRepository::Decoded decoded = DataEncodeRepository().customDecode(data.toString());
    if (decoded.status != DataEncodeRepository::Decoded::Status::Value || !decoded.value.isObject())
        return std::nullopt;
    return decoded.value.toObject();
}

// Scalars arrive as text or as numbers; both are read as text.
QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    // Whole numbers become their decimal text, e.g. 42 gives "42"; any other type, or a missing
    // key, gives an empty string.
    if (v.isDouble())
        return QString::number(v.toInteger());
    return {};
}

std::string route(const QString &apiBase, const char *path)
{
    // The player joins the base and some paths with an extra slash; any number of slashes is fine.
    QString base = apiBase;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The base was checked to hold only letters, digits, "_", "-" and "/".
    return "^" + base.toStdString() + "/+" + path + "/*$";
}

QJsonObject playlistAnswer(const DeviceStore::Playlist &p)
{
    QJsonObject o = DeviceStore::playlistJson(p);
    // The type field is removed from every playlist sent back.
    o.remove(QStringLiteral("type"));
    return o;
}

bool validUrl(const QString &url)
{
    // http or https, then a host part without whitespace, slash, ? or #, then anything without
    // whitespace; at most 2048 characters.
    static const QRegularExpression re(QStringLiteral("^https?://[^\\s/?#]+[^\\s]*$"));
    return url.size() <= 2048 && re.match(url).hasMatch();
}

} // namespace

void DemoServer::routePlaylistService()
{
    const QString base = m_options.apiBase;

    m_server.Post(route(base, "authenticate"), [this](const httplib::Request &req, httplib::Response &res) {
        const auto payload = payloadOf(req);
        if (!payload)
            return fail(res, 400, QStringLiteral("Invalid request"));
        const QString deviceId = text(*payload, "app_device_id");
        if (deviceId.isEmpty() || deviceId.size() > 512)
            return fail(res, 400, QStringLiteral("app_device_id is required"));
        // Any non-empty id of up to 512 characters reaches deviceFor; nullopt from it means no
        // device record could be had, answered with 500.
        const auto device = m_devices->deviceFor(deviceId);
        if (!device)
            return fail(res, 500, QStringLiteral("The device could not be stored"));
        QJsonArray urls;
        for (const DeviceStore::Playlist &p : device->playlists)
            urls.append(playlistAnswer(p));
        // parent_synced is "1" once a PIN hash is stored. The answer is scrambled with
        // customEncode, wrapped as {"data": …} and sent through m_faults.respond under the
        // endpoint name.
        const QJsonObject answer{{"device_key", device->deviceKey},
                                 {"mac_address", device->macAddress},
                                 {"parent_synced", device->pinHash.isEmpty() ? "0" : "1"},
                                 {"is_trial", "0"},
                                 {"expire_date", "2099-12-31"},
                                 {"languages", m_languages},
                                 {"urls", urls}};
        const auto scrambled = DataEncodeRepository().customEncode(
            QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
        if (!scrambled)
            return fail(res, 500, QStringLiteral("The answer could not be encoded"));
        m_faults.respond(QStringLiteral("authenticate"), res, json(QJsonObject{{"data", *scrambled}}),
                         "application/json");
    });

    m_server.Post(route(base, "playlists"), [this](const httplib::Request &req, httplib::Response &res) {
        const auto payload = payloadOf(req);
        if (!payload)
            return fail(res, 400, QStringLiteral("Invalid request"));
        const auto device = m_devices->existing(text(*payload, "app_device_id"));
        // A known device id is not enough: the stored MAC must match the request's, ignoring case,
        // or the answer is 403.
        if (!device || device->macAddress.compare(text(*payload, "mac_address"), Qt::CaseInsensitive) != 0)
            return fail(res, 403, QStringLiteral("Unknown device"));
        DeviceStore::Playlist playlist;
        playlist.id = text(*payload, "playlist_id");
        playlist.name = text(*payload, "playlist_name").trimmed();
        playlist.url = text(*payload, "playlist_url").trimmed();
        playlist.type = text(*payload, "playlist_type");
        static const QRegularExpression idPattern(QStringLiteral("^[0-9]{1,9}$"));
        // An empty id passes on to upsertPlaylist, while a non-empty one must be 1 to 9 digits;
        // nullopt from upsertPlaylist is answered with 404.
        if (!playlist.id.isEmpty() && !idPattern.match(playlist.id).hasMatch())
            return fail(res, 400, QStringLiteral("Invalid playlist id"));
        if (playlist.name.isEmpty() || playlist.name.size() > 200)
            return fail(res, 400, QStringLiteral("Playlist name is required"));
        if (!validUrl(playlist.url))
            return fail(res, 400, QStringLiteral("Playlist URL is invalid"));
        if (playlist.type != QLatin1String("general") && playlist.type != QLatin1String("xc"))
            return fail(res, 400, QStringLiteral("Playlist type must be general or xc"));
        const auto stored = m_devices->upsertPlaylist(device->deviceId, playlist);
        if (!stored)
            return fail(res, 404, QStringLiteral("Playlist not found"));
        m_faults.respond(QStringLiteral("playlists"), res, json(playlistAnswer(*stored)), "application/json");
    });

    m_server.Post(route(base, "playlists/+delete"), [this](const httplib::Request &req, httplib::Response &res) {
        const auto payload = payloadOf(req);
        if (!payload)
            return fail(res, 400, QStringLiteral("Invalid request"));
        const auto device = m_devices->existing(text(*payload, "app_device_id"));
        if (!device || device->macAddress.compare(text(*payload, "mac_address"), Qt::CaseInsensitive) != 0)
            return fail(res, 403, QStringLiteral("Unknown device"));
        // A missing playlist is not an HTTP error: the answer carries status false and a message
        // instead.
        const bool deleted = m_devices->deletePlaylist(device->deviceId, text(*payload, "playlist_id"));
        QJsonObject answer{{"status", deleted}};
        if (!deleted)
            answer.insert("message", QStringLiteral("Playlist not found"));
        m_faults.respond(QStringLiteral("playlists-delete"), res, json(answer), "application/json");
    });

    m_server.Post(route(base, "parent-control/+update"), [this](const httplib::Request &req, httplib::Response &res) {
        const auto payload = payloadOf(req);
        if (!payload)
            return fail(res, 400, QStringLiteral("Invalid request"));
        const QString mac = text(*payload, "mac_address");
        const QString pin = text(*payload, "parent_control");
        static const QRegularExpression pinPattern(QStringLiteral("^[0-9]{1,16}$"));
        if (!pinPattern.match(pin).hasMatch())
            return fail(res, 400, QStringLiteral("The PIN must be digits"));
        // The PIN is checked first (1 to 16 digits) and the device is found by MAC address alone;
        // false from setPin means no device matched.
        if (!m_devices->setPin(mac, pin))
            return fail(res, 404, QStringLiteral("Unknown device"));
        m_faults.respond(QStringLiteral("parent-control"), res,
                         json(QJsonObject{{"status", true}, {"message", "Parent control updated"}}),
                         "application/json");
    });
}
