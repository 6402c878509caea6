/*
 * Small helpers shared by the screens: translated texts with fallbacks, lock code and device
 * identity read from the core storage box, time and date strings, adult-title checks, video file
 * listing, lenient Base64 decoding, and the device id. Methods that read storage also copy their
 * result into AppValues, which other code reads afterwards.
 */
#include "repositories/util/UtilRepository.h"

#include "core/AppValues.h"
#include "core/NaturalOrder.h"
#include "core/PlatformInfo.h"
#include "repositories/util/DatePattern.h"
#include "repositories/util/LanguageStrings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

UtilRepository::UtilRepository(std::shared_ptr<StorageRepository> storage) : m_storage(std::move(storage))
{
}

QString UtilRepository::getText(const QString &key, const QString &defaultText)
{
    // A key that is missing or translated as empty gives defaultText.
    const QString text = LanguageStrings::value(key);
    return text.isEmpty() ? defaultText : text;
}

QString UtilRepository::getLockCode() const
{
    const QString stored = m_storage->getCoreData(StorageKeys::lockCode);
    // An empty stored lock code means none has been saved, so the default from AppValues applies.
    return stored.isEmpty() ? AppValues::instance().defaultLockCode : stored;
}

UtilRepository::Identity UtilRepository::loadStoredIdentity()
{
    // Both values are written into AppValues even when the storage box holds nothing, which
    // overwrites any earlier values with empty ones.
    Identity identity{m_storage->getCoreData(StorageKeys::macAddress), m_storage->getCoreData(StorageKeys::deviceKey)};
    AppValues &values = AppValues::instance();
    values.macAddress = identity.macAddress;
    values.deviceKey = identity.deviceKey;
    return identity;
}

QString UtilRepository::getTimeFormat() const
{
    return m_storage->getCoreData(StorageKeys::timeFormat) == QLatin1String("24-hour") ? QStringLiteral("HH:mm a")
                                                                                       : QStringLiteral("hh:mm a");
}

QString UtilRepository::getTimeStrFromSeconds(qint64 seconds)
{
    // Negative input counts as 0. 3725 s gives "01 : 02 : 05" and 65 s gives "01 : 05". Hours of
    // 100 or more grow past two digits because the width is only a minimum.
    seconds = qMax<qint64>(0, seconds);
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds = two((seconds % 3600) / 60) + QStringLiteral(" : ") + two(seconds % 60);
    return hours == 0 ? minutesAndSeconds : two(hours) + QStringLiteral(" : ") + minutesAndSeconds;
}

std::optional<QString> UtilRepository::getDateFromStamp(const QString &stamp, const QString &pattern)
{
    bool ok = false;
    // The stamp must be whole decimal seconds, so an empty stamp or "12.5" gives nullopt. It is
    // formatted in local time using the interface language.
    const qint64 seconds = stamp.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return DatePattern::format(QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime), pattern);
}

bool UtilRepository::isAdult(const QString &title)
{
    // The match is a case-insensitive substring test, so "XXX Hits" and "Adults Only" both count.
    const QString lower = title.toLower();
    return lower.contains(QLatin1String("adult")) || lower.contains(QLatin1String("xxx")) ||
           lower.contains(QLatin1String("porn"));
}

const QStringList &UtilRepository::videoFileExtensions()
{
    // The short list every player takes, then the containers the video library plays as well.
    static const QStringList extensions = {"mp4",  "avi",   "mov", "wmv",  "flv",  "m4a", "3gp",  "mpeg",
                                           "mpg",  "mjpeg", "ogg", "h263", "h264", "mkv", "webm", "ts",
                                           "m2ts", "mts",   "m4v", "ogv",  "vob",  "3g2", "divx", "asf"};
    return extensions;
}

QStringList UtilRepository::videoFilesBeside(const QString &filePath)
{
    // Lists the readable sibling files of filePath's folder that are videos, including filePath
    // itself, as absolute paths.
    const QDir folder = QFileInfo(filePath).absoluteDir();
    // Without QDir::Hidden the listing leaves out what the system hides (dot files such as the
    // "._name" records some file systems leave beside each video).
    QStringList names = folder.entryList(QDir::Files | QDir::Readable, QDir::NoSort);
    names.removeIf([](const QString &name) { return name.startsWith(u'.') || !isVideoFile(name); });
    // Natural order puts "ep2" before "ep10".
    NaturalOrder::sort(names);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : std::as_const(names))
        paths.append(folder.absoluteFilePath(name));
    return paths;
}

// Only the text after the last "." is compared, ignoring case, so "movie.MKV" matches "mkv".
bool UtilRepository::isVideoFile(const QString &file)
{
    // Without a "." the whole path is compared.
    return videoFileExtensions().contains(file.mid(file.lastIndexOf(u'.') + 1).toLower());
}

QString UtilRepository::decodeBase64(const QString &text)
{
    // Text with any non-ASCII character cannot be Base64, so it is returned unchanged.
    for (const QChar c : text) {
        if (c.unicode() > 127)
            return text;
    }
    // Any input that decodes as strict Base64 after trimming is replaced by its bytes read as
    // UTF-8. Input with a decoding error is returned as given.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : text;
}

QCoro::Task<bool> UtilRepository::getDeviceId()
{
    AppValues &values = AppValues::instance();
    const QString stored = m_storage->getCoreData(StorageKeys::deviceId);
    // A stored id is reused, so the device keeps one id from one start to the next.
    if (!stored.isEmpty()) {
        values.deviceId = stored;
        co_return true;
    }
    QString id = PlatformInfo::machineId();
    // Without a machine id, a random UUID without braces is used instead. The result is saved and
    // reused on the following starts.
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    values.deviceId = id;
    m_storage->saveCoreData(StorageKeys::deviceId, id);
    co_return true;
}
