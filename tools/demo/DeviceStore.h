#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

// The playlist service's records: one per app_device_id, with its MAC address, device key,
// playlists and a salted hash of its parental PIN. Kept in DIR/devices.json; every change is
// written to a temporary file and renamed over it, so a crash never leaves half a file.
class DeviceStore final {
public:
    struct Playlist {
        QString id;
        QString name;
        QString url;
        QString type; // "general" or "xc"
        bool isProtected = false;
    };
    struct Device {
        QString deviceId;
        QString macAddress;
        QString deviceKey;
        QString pinHash; // empty while the device has not sent its PIN
        QString pinSalt;
        int nextPlaylistId = 1;
        QList<Playlist> playlists;
    };
    // Builds the playlists a new device starts with.
    using Seeder = std::function<QList<Playlist>()>;

    DeviceStore(const QString &dir, Seeder seeder);

    // The record of deviceId, created (and saved) on first sight.
    std::optional<Device> deviceFor(const QString &deviceId);
    // The record of deviceId when the device has authenticated before.
    std::optional<Device> existing(const QString &deviceId) const;
    std::optional<Device> findByMac(const QString &macAddress) const;
    // Adds (empty id) or replaces a playlist; nullopt when the id is unknown or saving failed.
    std::optional<Playlist> upsertPlaylist(const QString &deviceId, Playlist playlist);
    bool deletePlaylist(const QString &deviceId, const QString &playlistId);
    bool setPin(const QString &macAddress, const QString &pin);
    // Whether pin is the stored PIN of the device with that MAC address.
    bool pinMatches(const QString &macAddress, const QString &pin) const;

    static QJsonObject playlistJson(const Playlist &p);

private:
    void load();
    bool save() const;
    Device *find(const QString &deviceId);
    Device *findMac(const QString &macAddress);
    QString newMacAddress() const;

    QString m_path;
    Seeder m_seeder;
    mutable std::mutex m_mutex;
    QList<Device> m_devices;
};
