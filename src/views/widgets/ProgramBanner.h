#pragma once

#include "models/ContentsType.h"
#include "views/widgets/ClockText.h"

#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class ContentBloc;
class ImageCache;
class NetworkImage;
class QHBoxLayout;
class QLabel;
class Settings;
struct ChannelModel;
struct ProgramModel;

// The channel row of the bottom bar: logo, title, and the guide's "now" entry on the left and
// "next" on the right, each with a red "Live" badge while on air. Times follow the settings' clock
// format, and a change of it redraws them at once.
class ProgramBanner final : public QWidget {
    Q_OBJECT
public:
    struct NowNext {
        std::shared_ptr<ProgramModel> now;
        std::shared_ptr<ProgramModel> next;
    };

    // Where the channel logo comes from; without a cache none is shown.
    void setImageCache(ImageCache *images);
    ProgramBanner(ContentsType kind, std::shared_ptr<ContentBloc> contentBloc, std::shared_ptr<Settings> settings,
                  QWidget *parent = nullptr);
    // The clock "now" is read from (the system clock by default).
    void setClock(ClockText::Clock clock);
    void setChannel(const std::shared_ptr<ChannelModel> &channel);
    // Reads the guide again (the clock moved, or the programme selection changed).
    void refresh();

    const NowNext &entries() const { return m_entries; }
    QString channelTitle() const;
    // The texts shown, empty when an entry is absent.
    QString nowText() const;
    QString nextText() const;
    bool nowIsLive() const;
    bool nextIsLive() const;

    // Live channel: the entry on air at `now` (Unix seconds), else the first; next follows it.
    static NowNext liveEntries(const QList<std::shared_ptr<ProgramModel>> &programs, qint64 now);
    // On air: started today (local date) and now lies between start and stop.
    static bool isOnAir(const ProgramModel &program, const QDateTime &now);
    // Start time in the clock pattern, three spaces, the decoded title.
    static QString entryText(const ProgramModel &program, const QString &pattern);
    // A time of day in a clock pattern (Settings::clockPattern), the AM/PM marker in capitals;
    // every programme time on screen is written this way.
    static QString clockText(qint64 secondsSinceEpoch, const QString &pattern);

private:
    // Live channels: the guide may arrive after the banner was built, and "now" moves with the
    // clock; both are looked at every second and the row is rebuilt only when they changed.
    void followClock();
    QString pattern() const;
    QWidget *makeEntry(const std::shared_ptr<ProgramModel> &program, bool isLeft, QLabel **text, QWidget **badge);

    ContentsType m_kind;
    std::shared_ptr<ContentBloc> m_contentBloc;
    std::shared_ptr<Settings> m_settings;
    ClockText::Clock m_now;
    std::shared_ptr<ChannelModel> m_channel;
    NowNext m_entries;
    NetworkImage *m_logo;
    QLabel *m_title;
    QHBoxLayout *m_entryRow;
    QLabel *m_nowText = nullptr;
    QLabel *m_nextText = nullptr;
    QWidget *m_nowBadge = nullptr;
    QWidget *m_nextBadge = nullptr;
    QTimer m_clock;
};
