#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class StorageRepository;

// Every user setting of the program in one place: its key, its default and the words it is
// stored in sit side by side in Settings.cpp. Getters read the store each time, so a value
// written by anyone is seen at once; setters write the same words the program has always
// written, and each emits its change signal only when the stored value really changed. Whoever
// shows a setting's effect listens to its signal, so a change takes effect without reopening
// any screen.
class Settings final : public QObject {
    Q_OBJECT
public:
    enum class Layout { List, Grid };
    enum class ChannelSort { Default, AToZ, ZToA };
    enum class TimeFormat { TwelveHour, TwentyFourHour };
    enum class StreamFormat { Default, MpegTs, Hls };
    // How many days a cached catalogue is used before it is asked again.
    enum class UpdatePeriod { EveryTime = 0, EveryDay = 1, EveryTwoDays = 2 };
    // The three catalogues whose categories can be hidden (per playlist).
    enum class Catalogue { Live, Movies, Series };
    Q_ENUM(Layout)
    Q_ENUM(ChannelSort)
    Q_ENUM(TimeFormat)
    Q_ENUM(StreamFormat)
    Q_ENUM(UpdatePeriod)
    Q_ENUM(Catalogue)

    // What the user sets on a playlist beside its address: request headers for its downloads and
    // streams, and whether its catch-up addresses take UTC times. Kept by playlist address.
    struct PlaylistOptions {
        QString userAgent;
        QString referrer;
        bool catchupUtc = false;
        bool operator==(const PlaylistOptions &other) const = default;
    };

    // `defaultLockCode` is the PIN in force until the user sets one.
    explicit Settings(std::shared_ptr<StorageRepository> storage, QString defaultLockCode = QString(),
                      QObject *parent = nullptr);
    ~Settings() override;

    Layout layout() const;
    void setLayout(Layout layout);

    ChannelSort channelSort() const;
    void setChannelSort(ChannelSort sort);
    // The word the channel filter sorts by ("default", "a-z", "z-a").
    static QString channelSortWord(ChannelSort sort);

    TimeFormat timeFormat() const;
    void setTimeFormat(TimeFormat format);
    // The clock pattern of the format: "hh:mm a" or "HH:mm a" (the AM/PM marker stays).
    static QString clockPattern(TimeFormat format);
    QString clockPattern() const { return clockPattern(timeFormat()); }

    StreamFormat streamFormat() const;
    void setStreamFormat(StreamFormat format);

    UpdatePeriod updatePeriod() const;
    void setUpdatePeriod(UpdatePeriod period);

    bool subtitleEnabled() const;
    void setSubtitleEnabled(bool enabled);
    double subtitleSize() const;
    void setSubtitleSize(double size);
    // Colours as ARGB.
    quint32 subtitleColor() const;
    void setSubtitleColor(quint32 argb);
    quint32 subtitleBackground() const;
    void setSubtitleBackground(quint32 argb);

    // The picture-in-picture window's width in pixels and its corner (0 top left, then clockwise).
    double pipSize() const;
    void setPipSize(double width);
    int pipCorner() const;
    void setPipCorner(int corner);

    // Largest size of a live channel's back buffer on disk, in MiB (2048 unless set); 0: no
    // time-shift.
    int timeShiftSizeMb() const;
    void setTimeShiftSizeMb(int megabytes);
    static constexpr int kDefaultTimeShiftSizeMb = 2048;
    // Reopens in a row after which a watched live channel is given up (the no-signal picture);
    // 0: it is reopened for as long as it stays selected.
    int reconnectLimit() const;
    void setReconnectLimit(int reopens);

    // The recordings scheduled ahead, as the JSON list the schedule writes (empty when none);
    // the schedule gives the words their meaning.
    QString scheduledRecordingsJson() const;
    void setScheduledRecordingsJson(const QString &json);

    // The interface language ("en", ...) and the languages the service offers (its JSON list).
    QString languageCode() const;
    void setLanguageCode(const QString &code);
    QString languagesJson() const;

    // The parental PIN in force: the user's, else the default one.
    QString lockCode() const;
    void setLockCode(const QString &pin);

    // Ids of the hidden categories of the selected playlist.
    QStringList hiddenCategories(Catalogue catalogue) const;
    void setHiddenCategories(Catalogue catalogue, const QStringList &ids);

    // Wrong PINs in a row and the moment (ms since the epoch) before which no PIN is taken; kept
    // so that a restart does not reset the wait. PinGuard gives them their meaning.
    PlaylistOptions playlistOptions(const QString &address) const;
    void setPlaylistOptions(const QString &address, const PlaylistOptions &options);

    int pinFailures() const;
    qint64 pinLockedUntil() const;
    void setPinLockout(int failures, qint64 lockedUntilMs);

    // The streams a playlist may have open at once as the user set it, overriding what its
    // provider states; 0 when unset. A limit outside 1..kMaxConnectionLimit clears it.
    int connectionLimit(const QString &playlistId) const;
    void setConnectionLimit(const QString &playlistId, int limit);
    static constexpr int kMaxConnectionLimit = 99;
    // The playlist the program opened last (the selected one while a playlist is in use).
    QString selectedPlaylistId() const;

signals:
    void layoutChanged(Settings::Layout layout);
    void channelSortChanged(Settings::ChannelSort sort);
    void timeFormatChanged(Settings::TimeFormat format);
    void streamFormatChanged(Settings::StreamFormat format);
    void updatePeriodChanged(Settings::UpdatePeriod period);
    void subtitleEnabledChanged(bool enabled);
    void subtitleSizeChanged(double size);
    void subtitleColorChanged(quint32 argb);
    void subtitleBackgroundChanged(quint32 argb);
    void pipSizeChanged(double width);
    void pipCornerChanged(int corner);
    void timeShiftSizeMbChanged(int megabytes);
    void scheduledRecordingsChanged();
    void reconnectLimitChanged(int reopens);
    void languageCodeChanged(const QString &code);
    void lockCodeChanged();
    void hiddenCategoriesChanged(Settings::Catalogue catalogue);
    void connectionLimitChanged(const QString &playlistId);
    void playlistOptionsChanged(const QString &address);

private:
    QString core(QLatin1StringView key) const;
    // Stores the words; true when they differ from what was stored.
    bool putCore(QLatin1StringView key, const QString &words);

    std::shared_ptr<StorageRepository> m_storage;
    QString m_defaultLockCode;
};
