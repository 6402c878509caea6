/*
 * Reads and writes the program's user settings as strings in the storage repository, turning each
 * string into a typed value and back. Every getter falls back to a default when storage is absent
 * or the stored text is not understood. Every setter writes through putCore, which skips the write
 * when the text is unchanged, and a change signal follows only when the value, as read back
 * through the getter, differs. Hidden categories use the string store instead, while connection
 * limits and playlist options are each one JSON object in a single entry.
 */
#include "store/Settings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/IdList.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// The stored words of each setting. Readers accept what older versions wrote: anything that is
// not a known word reads as the default.
const QString kList = QStringLiteral("list");
const QString kGrid = QStringLiteral("grid");
const QString kSortDefault = QStringLiteral("default");
const QString kSortAToZ = QStringLiteral("a-z");
const QString kSortZToA = QStringLiteral("z-a");
const QString kTwelveHour = QStringLiteral("12-hour");
const QString kTwentyFourHour = QStringLiteral("24-hour");
constexpr double kDefaultSubtitleSize = 40.0;
constexpr quint32 kDefaultSubtitleColor = 0xFFFFFFFFu;
constexpr quint32 kDefaultSubtitleBackground = 0xDD000000u;
constexpr double kDefaultPipSize = 400.0;

// Live, and any value outside the named cases, maps to the channels key.
QLatin1StringView hiddenKey(Settings::Catalogue catalogue)
{
    switch (catalogue) {
    case Settings::Catalogue::Movies:
        return StorageKeys::lockedMovies;
    case Settings::Catalogue::Series:
        return StorageKeys::lockedSeries;
    case Settings::Catalogue::Live:
        break;
    }
    return StorageKeys::lockedChannels;
}

QString decimal(double value)
{
    // One decimal place, so 12.34 is stored as "12.3"; setters compare these words, not the
    // doubles.
    return QString::number(value, 'f', 1);
}

} // namespace

Settings::Settings(std::shared_ptr<StorageRepository> storage, QString defaultLockCode, QObject *parent)
    : QObject(parent), m_storage(std::move(storage)), m_defaultLockCode(std::move(defaultLockCode))
{
}

Settings::~Settings() = default;

QString Settings::core(QLatin1StringView key) const
{
    // Without storage every setting reads as empty text, which each getter maps to its default.
    return m_storage ? m_storage->getCoreData(QString(key)) : QString();
}

bool Settings::putCore(QLatin1StringView key, const QString &words)
{
    // Returns true only when a write happened, so setters that emit on this result stay silent for
    // an unchanged value or when there is no storage.
    if (!m_storage || m_storage->getCoreData(QString(key)) == words)
        return false;
    m_storage->saveCoreData(QString(key), words);
    return true;
}

Settings::Layout Settings::layout() const
{
    const QString words = core(StorageKeys::contentCategoryViewMode);
    return words.isEmpty() || words == kList ? Layout::List : Layout::Grid;
}

void Settings::setLayout(Layout layout)
{
    // before is the value as the getter sees it, so an empty entry counts as List: setLayout(List)
    // then writes "list" but emits nothing.
    const Layout before = this->layout();
    putCore(StorageKeys::contentCategoryViewMode, layout == Layout::Grid ? kGrid : kList);
    if (before != layout)
        emit layoutChanged(layout);
}

Settings::ChannelSort Settings::channelSort() const
{
    const QString words = core(StorageKeys::sortChannelType);
    return words == kSortAToZ ? ChannelSort::AToZ : words == kSortZToA ? ChannelSort::ZToA : ChannelSort::Default;
}

QString Settings::channelSortWord(ChannelSort sort)
{
    return sort == ChannelSort::AToZ ? kSortAToZ : sort == ChannelSort::ZToA ? kSortZToA : kSortDefault;
}

void Settings::setChannelSort(ChannelSort sort)
{
    const ChannelSort before = channelSort();
    putCore(StorageKeys::sortChannelType, channelSortWord(sort));
    if (before != sort)
        emit channelSortChanged(sort);
}

Settings::TimeFormat Settings::timeFormat() const
{
    return core(StorageKeys::timeFormat) == kTwentyFourHour ? TimeFormat::TwentyFourHour : TimeFormat::TwelveHour;
}

void Settings::setTimeFormat(TimeFormat format)
{
    const TimeFormat before = timeFormat();
    putCore(StorageKeys::timeFormat, format == TimeFormat::TwentyFourHour ? kTwentyFourHour : kTwelveHour);
    if (before != format)
        emit timeFormatChanged(format);
}

QString Settings::clockPattern(TimeFormat format)
{
    return format == TimeFormat::TwentyFourHour ? QStringLiteral("HH:mm a") : QStringLiteral("hh:mm a");
}

Settings::StreamFormat Settings::streamFormat() const
{
    const QString words = core(StorageKeys::streamFormat).trimmed();
    // Whitespace is trimmed first, so " 2 " reads as Hls; the setter stores the enum's integer
    // value.
    return words == QLatin1String("2")   ? StreamFormat::Hls
           : words == QLatin1String("1") ? StreamFormat::MpegTs
                                         : StreamFormat::Default;
}

void Settings::setStreamFormat(StreamFormat format)
{
    const StreamFormat before = streamFormat();
    putCore(StorageKeys::streamFormat, QString::number(int(format)));
    if (before != format)
        emit streamFormatChanged(format);
}

Settings::UpdatePeriod Settings::updatePeriod() const
{
    bool ok = false;
    const int days = core(StorageKeys::contentUpdatePeriod).toInt(&ok);
    // Only whole numbers 0 to 2 are taken; "5", "-1" or other text fall back to EveryDay.
    return ok && days >= 0 && days <= 2 ? UpdatePeriod(days) : UpdatePeriod::EveryDay;
}

void Settings::setUpdatePeriod(UpdatePeriod period)
{
    const UpdatePeriod before = updatePeriod();
    putCore(StorageKeys::contentUpdatePeriod, QString::number(int(period)));
    if (before != period)
        emit updatePeriodChanged(period);
}

bool Settings::subtitleEnabled() const
{
    const QString words = core(StorageKeys::subtitleEnabled);
    // An entry never written reads as enabled; once written, only exactly "1" counts as on.
    return words.isEmpty() || words == QLatin1String("1");
}

void Settings::setSubtitleEnabled(bool enabled)
{
    const bool before = subtitleEnabled();
    putCore(StorageKeys::subtitleEnabled, enabled ? QStringLiteral("1") : QStringLiteral("0"));
    if (before != enabled)
        emit subtitleEnabledChanged(enabled);
}

double Settings::subtitleSize() const
{
    bool ok = false;
    const double size = core(StorageKeys::subtitleSize).trimmed().toDouble(&ok);
    return ok && size > 0 ? size : kDefaultSubtitleSize;
}

void Settings::setSubtitleSize(double size)
{
    if (!(size > 0))
        return;
    // The signal carries the value read back, which is the rounded one, so 12.34 emits 12.3. A
    // size that rounds to the stored words, such as 40.04 over "40.0", writes and emits nothing.
    if (putCore(StorageKeys::subtitleSize, decimal(size)))
        emit subtitleSizeChanged(subtitleSize());
}

quint32 Settings::subtitleColor() const
{
    bool ok = false;
    // toUInt parses base 10 by default, matching the decimal text the setter writes.
    const quint32 argb = core(StorageKeys::subtitleColor).trimmed().toUInt(&ok);
    return ok ? argb : kDefaultSubtitleColor;
}

void Settings::setSubtitleColor(quint32 argb)
{
    const quint32 before = subtitleColor();
    putCore(StorageKeys::subtitleColor, QString::number(argb));
    if (before != argb)
        emit subtitleColorChanged(argb);
}

quint32 Settings::subtitleBackground() const
{
    bool ok = false;
    const quint32 argb = core(StorageKeys::subtitleBackgroundColor).trimmed().toUInt(&ok);
    return ok ? argb : kDefaultSubtitleBackground;
}

void Settings::setSubtitleBackground(quint32 argb)
{
    const quint32 before = subtitleBackground();
    putCore(StorageKeys::subtitleBackgroundColor, QString::number(argb));
    if (before != argb)
        emit subtitleBackgroundChanged(argb);
}

double Settings::pipSize() const
{
    bool ok = false;
    const double width = core(StorageKeys::pipSize).trimmed().toDouble(&ok);
    return ok && width > 0 ? width : kDefaultPipSize;
}

void Settings::setPipSize(double width)
{
    if (!(width > 0))
        return;
    if (putCore(StorageKeys::pipSize, decimal(width)))
        emit pipSizeChanged(pipSize());
}

int Settings::pipCorner() const
{
    bool ok = false;
    const int corner = core(StorageKeys::pipPosition).trimmed().toInt(&ok);
    return ok ? corner : 0;
}

void Settings::setPipCorner(int corner)
{
    const int before = pipCorner();
    putCore(StorageKeys::pipPosition, QString::number(corner));
    if (before != corner)
        emit pipCornerChanged(corner);
}

int Settings::timeShiftSizeMb() const
{
    bool ok = false;
    const int megabytes = core(StorageKeys::timeShiftSize).trimmed().toInt(&ok);
    // Zero is a valid stored size; only negative or unparsable text gives the default.
    return ok && megabytes >= 0 ? megabytes : kDefaultTimeShiftSizeMb;
}

void Settings::setTimeShiftSizeMb(int megabytes)
{
    if (megabytes < 0)
        return;
    // Negative sizes are dropped before writing, so text written here always parses to a value the
    // getter accepts.
    if (putCore(StorageKeys::timeShiftSize, QString::number(megabytes)))
        emit timeShiftSizeMbChanged(megabytes);
}

int Settings::reconnectLimit() const
{
    bool ok = false;
    const int reopens = core(StorageKeys::liveReconnectLimit).trimmed().toInt(&ok);
    // Zero and negative limits both read as 0.
    return ok && reopens > 0 ? reopens : 0;
}

void Settings::setReconnectLimit(int reopens)
{
    // Clamped before comparing, so setReconnectLimit(-3) stores "0" and emits only when the limit
    // was not already 0.
    reopens = std::max(reopens, 0);
    const int before = reconnectLimit();
    putCore(StorageKeys::liveReconnectLimit, QString::number(reopens));
    if (before != reopens)
        emit reconnectLimitChanged(reopens);
}

QString Settings::scheduledRecordingsJson() const
{
    return core(StorageKeys::scheduledRecordings);
}

void Settings::setScheduledRecordingsJson(const QString &json)
{
    // The JSON is stored verbatim, with no parsing or checking here.
    if (putCore(StorageKeys::scheduledRecordings, json))
        emit scheduledRecordingsChanged();
}

QString Settings::languageCode() const
{
    return core(StorageKeys::languageCode);
}

void Settings::setLanguageCode(const QString &code)
{
    if (putCore(StorageKeys::languageCode, code))
        emit languageCodeChanged(code);
}

QString Settings::languagesJson() const
{
    return core(StorageKeys::languages);
}

QString Settings::lockCode() const
{
    const QString stored = core(StorageKeys::lockCode);
    // An empty stored code means the default, so setLockCode with an empty string returns to the
    // default code.
    return stored.isEmpty() ? m_defaultLockCode : stored;
}

void Settings::setLockCode(const QString &pin)
{
    const QString before = lockCode();
    putCore(StorageKeys::lockCode, pin);
    // The comparison is on the code in force, not the stored text, so storing the default code
    // over an empty entry changes storage but emits nothing.
    if (before != lockCode())
        emit lockCodeChanged();
}

QStringList Settings::hiddenCategories(Catalogue catalogue) const
{
    return m_storage ? IdList::split(m_storage->getStringData(QString(hiddenKey(catalogue)))) : QStringList();
}

void Settings::setHiddenCategories(Catalogue catalogue, const QStringList &ids)
{
    if (!m_storage)
        return;
    const QString key(hiddenKey(catalogue));
    const QString words = IdList::join(ids);
    if (m_storage->getStringData(key) == words)
        return;
    m_storage->saveStringData(key, words);
    emit hiddenCategoriesChanged(catalogue);
}

int Settings::pinFailures() const
{
    // A missing or unparsable entry reads as 0 through toInt, and negative values are clamped to
    // 0.
    return qMax(0, core(StorageKeys::lockFailures).toInt());
}

qint64 Settings::pinLockedUntil() const
{
    return qMax<qint64>(0, core(StorageKeys::lockWaitUntil).toLongLong());
}

void Settings::setPinLockout(int failures, qint64 lockedUntilMs)
{
    // Zero is stored as an empty string, which the getters read back as 0, so a cleared lockout
    // leaves both entries empty.
    putCore(StorageKeys::lockFailures, failures > 0 ? QString::number(failures) : QString());
    putCore(StorageKeys::lockWaitUntil, lockedUntilMs > 0 ? QString::number(lockedUntilMs) : QString());
}

int Settings::connectionLimit(const QString &playlistId) const
{
    // Invalid or missing JSON gives an empty object, and a missing or non-integer entry gives 0,
    // so any limit outside 1 to kMaxConnectionLimit reads as no limit.
    const QJsonObject limits = QJsonDocument::fromJson(core(StorageKeys::connectionLimits).toUtf8()).object();
    const int limit = limits.value(playlistId).toInt();
    return limit >= 1 && limit <= kMaxConnectionLimit ? limit : 0;
}

void Settings::setConnectionLimit(const QString &playlistId, int limit)
{
    if (playlistId.isEmpty())
        return;
    QJsonObject limits = QJsonDocument::fromJson(core(StorageKeys::connectionLimits).toUtf8()).object();
    // A limit outside the range removes the playlist's entry instead of storing it: with {"p1":3}
    // stored, setConnectionLimit("p1", 0) leaves an empty object, which is written as an empty
    // string.
    if (limit >= 1 && limit <= kMaxConnectionLimit)
        limits.insert(playlistId, limit);
    else
        limits.remove(playlistId);
    const QString words =
        limits.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(limits).toJson(QJsonDocument::Compact));
    if (putCore(StorageKeys::connectionLimits, words))
        emit connectionLimitChanged(playlistId);
}

QString Settings::selectedPlaylistId() const
{
    return core(StorageKeys::recentPlaylistId);
}

namespace {

constexpr QLatin1StringView kOptionUserAgent{"user-agent"};
constexpr QLatin1StringView kOptionReferrer{"referrer"};
constexpr QLatin1StringView kOptionCatchupUtc{"catchup-utc"};

} // namespace

Settings::PlaylistOptions Settings::playlistOptions(const QString &address) const
{
    // Options are keyed by playlist address; an unknown address or invalid JSON gives empty
    // strings and catchupUtc false.
    const QJsonObject all = QJsonDocument::fromJson(core(StorageKeys::playlistOptions).toUtf8()).object();
    const QJsonObject own = all.value(address).toObject();
    PlaylistOptions options;
    options.userAgent = own.value(kOptionUserAgent).toString();
    options.referrer = own.value(kOptionReferrer).toString();
    options.catchupUtc = own.value(kOptionCatchupUtc).toBool();
    return options;
}

void Settings::setPlaylistOptions(const QString &address, const PlaylistOptions &options)
{
    QJsonObject all = QJsonDocument::fromJson(core(StorageKeys::playlistOptions).toUtf8()).object();
    // Other fields of the playlist's entry are left as they are.
    QJsonObject own = all.value(address).toObject();
    // Empty strings and a false catchupUtc are removed instead of stored, so an entry holds only
    // the options that are set and the getter's defaults fill the rest.
    const auto put = [&own](QLatin1StringView key, const QJsonValue &value, bool keep) {
        if (keep)
            own.insert(key, value);
        else
            own.remove(key);
    };
    put(kOptionUserAgent, options.userAgent, !options.userAgent.isEmpty());
    put(kOptionReferrer, options.referrer, !options.referrer.isEmpty());
    put(kOptionCatchupUtc, true, options.catchupUtc);
    // An address left with no fields is dropped, and an empty whole object is stored as an empty
    // string, so clearing every option leaves nothing behind.
    if (own.isEmpty())
        all.remove(address);
    else
        all.insert(address, own);
    const QString words =
        all.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
    // Only a real change of the stored text emits, so saving the same options again is silent.
    if (putCore(StorageKeys::playlistOptions, words))
        emit playlistOptionsChanged(address);
}
