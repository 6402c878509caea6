#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class StorageRepository;

// Translated texts, the parental PIN in force, formatting helpers and the device id, for every
// layer. Holds only the store; everything else is stateless.
class UtilRepository final {
public:
    explicit UtilRepository(std::shared_ptr<StorageRepository> storage);

    // The translation of the key, or `defaultText` when there is none or it is empty.
    static QString getText(const QString &key, const QString &defaultText);

    // The PIN set by the user, else the default PIN of the environment file.
    QString getLockCode() const;
    // "HH:mm a" (24-hour clock, AM/PM marker kept) when the user chose "24-hour", else "hh:mm a".
    QString getTimeFormat() const;

    // "mm : ss", or "hh : mm : ss" from one hour on; negative counts read as 0.
    static QString getTimeStrFromSeconds(qint64 seconds);
    // Unix seconds given as decimal text, written in local time with a date pattern (see
    // DatePattern); nullopt when the text is not a decimal integer.
    static std::optional<QString> getDateFromStamp(const QString &stamp, const QString &pattern);
    // Titles that ask for the parental PIN.
    static bool isAdult(const QString &title);
    // Judged by the extension, case-insensitively.
    static bool isVideoFile(const QString &file);
    // The extensions isVideoFile accepts, lower-case; the file-open dialog offers the same.
    static const QStringList &videoFileExtensions();
    // The video files of the folder that holds filePath, as absolute paths in natural order
    // (numbers by value, case ignored); hidden files are left out. The player's previous, next
    // and file list walk this list.
    static QStringList videoFilesBeside(const QString &filePath);
    // Base64 of UTF-8 text, decoded. Text that is not valid Base64 is returned unchanged, so a
    // guide that sends plain text still shows it.
    static QString decodeBase64(const QString &text);

    // The MAC address and device key the playlist service gave on the previous run, as stored;
    // they become the application's values until the session brings new ones.
    struct Identity {
        QString macAddress;
        QString deviceKey;
    };
    Identity loadStoredIdentity();

    // Sets AppValues::deviceId: the stored id when there is one, else the machine's identifier
    // (or a random one when the machine has none), which is then stored. Always true.
    QCoro::Task<bool> getDeviceId();

private:
    std::shared_ptr<StorageRepository> m_storage;
};
