/*
 * Keeps the playlist service's device records in memory and in a JSON file, loading the file once
 * at construction and rewriting it whole after every change. The record methods each take m_mutex
 * and then work through the private helpers find, findMac, newMacAddress and save, which expect
 * that lock to be held already. Every method that changes a record snapshots the fields it
 * touches, changes them, saves, and restores the snapshot if saving fails, so memory never runs
 * ahead of the file. Playlist work finds devices by app_device_id, and PIN work finds them by MAC
 * address, compared without regard to case.
 */
#include "DeviceStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

// Hex SHA-256 of salt, a colon and pin as UTF-8: salt "ab" and pin "1234" hash the bytes "ab:1234"
// and give 64 lowercase hex characters; the same pair always gives the same text, which pinMatches
// relies on.
QString hashPin(const QString &salt, const QString &pin)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + pin).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Random bytes from the system generator as lowercase hex, two characters per byte, so
// randomHex(16) gives a 32-character salt.
QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

} // namespace

// Creates the directory before load() so the first save() has somewhere to write; the seeder is
// only called later, for devices first seen by deviceFor.
DeviceStore::DeviceStore(const QString &dir, Seeder seeder)
    : m_path(dir + QStringLiteral("/devices.json")), m_seeder(std::move(seeder))
{
    QDir().mkpath(dir);
    load();
}

// is_protected goes out as the string "1" or "0", the form load() reads back.
QJsonObject DeviceStore::playlistJson(const Playlist &p)
{
    return QJsonObject{{QStringLiteral("id"), p.id},
                       {QStringLiteral("name"), p.name},
                       {QStringLiteral("url"), p.url},
                       {QStringLiteral("type"), p.type},
                       {QStringLiteral("is_protected"), p.isProtected ? QStringLiteral("1") : QStringLiteral("0")}};
}

// A missing or unreadable file leaves the store empty, and malformed JSON yields an empty array
// and so no devices either.
void DeviceStore::load()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonArray devices = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("devices")).toArray();
    for (const QJsonValue &v : devices) {
        const QJsonObject o = v.toObject();
        Device d;
        d.deviceId = o.value(QStringLiteral("app_device_id")).toString();
        d.macAddress = o.value(QStringLiteral("mac_address")).toString();
        d.deviceKey = o.value(QStringLiteral("device_key")).toString();
        d.pinHash = o.value(QStringLiteral("pin_hash")).toString();
        d.pinSalt = o.value(QStringLiteral("pin_salt")).toString();
        // Records without next_playlist_id start numbering at 1.
        d.nextPlaylistId = o.value(QStringLiteral("next_playlist_id")).toInt(1);
        for (const QJsonValue &pv : o.value(QStringLiteral("playlists")).toArray()) {
            const QJsonObject po = pv.toObject();
            d.playlists.append(Playlist{po.value(QStringLiteral("id")).toString(),
                                        po.value(QStringLiteral("name")).toString(),
                                        po.value(QStringLiteral("url")).toString(),
                                        po.value(QStringLiteral("type")).toString(),
                                        po.value(QStringLiteral("is_protected")).toString() == QLatin1String("1")});
        }
        // Entries with an empty or missing app_device_id are skipped.
        if (!d.deviceId.isEmpty())
            m_devices.append(d);
    }
}

// Serialises every device with the same keys load() reads. QSaveFile writes to a temporary file
// and only commit() replaces devices.json, so a failed open or commit returns false and leaves the
// previous file in place.
bool DeviceStore::save() const
{
    QJsonArray devices;
    for (const Device &d : m_devices) {
        QJsonArray playlists;
        for (const Playlist &p : d.playlists)
            playlists.append(playlistJson(p));
        devices.append(QJsonObject{{QStringLiteral("app_device_id"), d.deviceId},
                                   {QStringLiteral("mac_address"), d.macAddress},
                                   {QStringLiteral("device_key"), d.deviceKey},
                                   {QStringLiteral("pin_hash"), d.pinHash},
                                   {QStringLiteral("pin_salt"), d.pinSalt},
                                   {QStringLiteral("next_playlist_id"), d.nextPlaylistId},
                                   {QStringLiteral("playlists"), playlists}});
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("devices"), devices}}).toJson(QJsonDocument::Indented));
    return file.commit();
}

// Linear search by exact deviceId; the pointer points into m_devices and is only good while the
// caller holds m_mutex and nothing is appended or removed.
DeviceStore::Device *DeviceStore::find(const QString &deviceId)
{
    for (Device &d : m_devices) {
        if (d.deviceId == deviceId)
            return &d;
    }
    return nullptr;
}

// Like find, but the comparison ignores case, so "02:ab:..." finds "02:AB:...".
DeviceStore::Device *DeviceStore::findMac(const QString &macAddress)
{
    for (Device &d : m_devices) {
        if (d.macAddress.compare(macAddress, Qt::CaseInsensitive) == 0)
            return &d;
    }
    return nullptr;
}

QString DeviceStore::newMacAddress() const
{
    for (;;) {
        // Locally administered, unicast: the first byte's low bits are 10.
        QStringList parts{QStringLiteral("02")};
        for (int i = 0; i < 5; ++i)
            parts << QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(256), 2, 16, QLatin1Char('0')).toUpper();
        const QString mac = parts.join(QLatin1Char(':'));
        bool taken = false;
        // Draws again until no stored record has this exact address.
        for (const Device &d : m_devices)
            taken = taken || d.macAddress == mac;
        if (!taken)
            return mac;
    }
}

// Returns a copy of the record, creating it on first sight with a fresh MAC, a device key and the
// seeder's playlists. If the new record cannot be saved it is taken back out and nullopt is
// returned, so a later call tries again.
std::optional<DeviceStore::Device> DeviceStore::deviceFor(const QString &deviceId)
{
    std::lock_guard lock(m_mutex);
    if (Device *d = find(deviceId))
        return *d;
    Device d;
    d.deviceId = deviceId;
    d.macAddress = newMacAddress();
    // The upper bound is excluded, so the key is always 100000 to 999999, six digits.
    d.deviceKey = QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
    d.playlists = m_seeder ? m_seeder() : QList<Playlist>{};
    // Numbering continues after the highest seeded id: ids "1", "2" and "5" leave nextPlaylistId
    // at 6, and a non-numeric id counts as 0 and leaves it unchanged.
    for (const Playlist &p : d.playlists)
        d.nextPlaylistId = std::max(d.nextPlaylistId, p.id.toInt() + 1);
    m_devices.append(d);
    if (!save()) {
        m_devices.removeLast();
        return std::nullopt;
    }
    return d;
}

std::optional<DeviceStore::Device> DeviceStore::existing(const QString &deviceId) const
{
    std::lock_guard lock(m_mutex);
    for (const Device &d : m_devices) {
        if (d.deviceId == deviceId)
            return d;
    }
    return std::nullopt;
}

std::optional<DeviceStore::Device> DeviceStore::findByMac(const QString &macAddress) const
{
    std::lock_guard lock(m_mutex);
    for (const Device &d : m_devices) {
        if (d.macAddress.compare(macAddress, Qt::CaseInsensitive) == 0)
            return d;
    }
    return std::nullopt;
}

// An empty id means add: the playlist takes the next number and nextPlaylistId advances. Otherwise
// the entry with that id is replaced but keeps its isProtected flag, so an edit cannot change
// protection.
std::optional<DeviceStore::Playlist> DeviceStore::upsertPlaylist(const QString &deviceId, Playlist playlist)
{
    std::lock_guard lock(m_mutex);
    Device *d = find(deviceId);
    if (!d)
        return std::nullopt;
    // Both fields are snapshotted so a failed save restores the list and the counter together.
    const QList<Playlist> before = d->playlists;
    const int nextBefore = d->nextPlaylistId;
    if (playlist.id.isEmpty()) {
        playlist.id = QString::number(d->nextPlaylistId++);
        d->playlists.append(playlist);
    } else {
        auto it = std::find_if(d->playlists.begin(), d->playlists.end(),
                               [&](const Playlist &p) { return p.id == playlist.id; });
        if (it == d->playlists.end())
            return std::nullopt;
        playlist.isProtected = it->isProtected;
        *it = playlist;
    }
    if (!save()) {
        d->playlists = before;
        d->nextPlaylistId = nextBefore;
        return std::nullopt;
    }
    return playlist;
}

bool DeviceStore::deletePlaylist(const QString &deviceId, const QString &playlistId)
{
    std::lock_guard lock(m_mutex);
    Device *d = find(deviceId);
    if (!d)
        return false;
    const QList<Playlist> before = d->playlists;
    // removeIf drops every playlist with that id and returns how many it dropped; zero means the
    // id was unknown and nothing is written.
    const auto removed = d->playlists.removeIf([&](const Playlist &p) { return p.id == playlistId; });
    if (removed == 0)
        return false;
    if (!save()) {
        d->playlists = before;
        return false;
    }
    return true;
}

// Each call draws a new salt, so setting the same PIN twice stores a different hash each time; the
// whole record is restored if saving fails.
bool DeviceStore::setPin(const QString &macAddress, const QString &pin)
{
    std::lock_guard lock(m_mutex);
    Device *d = findMac(macAddress);
    if (!d)
        return false;
    const Device before = *d;
    d->pinSalt = randomHex(16);
    d->pinHash = hashPin(d->pinSalt, pin);
    if (!save()) {
        *d = before;
        return false;
    }
    return true;
}

bool DeviceStore::pinMatches(const QString &macAddress, const QString &pin) const
{
    std::lock_guard lock(m_mutex);
    // Only the first record with a matching MAC is checked, and a device whose hash is empty
    // matches no PIN, not even an empty one.
    for (const Device &d : m_devices) {
        if (d.macAddress.compare(macAddress, Qt::CaseInsensitive) == 0)
            return !d.pinHash.isEmpty() && d.pinHash == hashPin(d.pinSalt, pin);
    }
    return false;
}
