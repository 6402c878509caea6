/*
 * Shows a channel's logo and title above a row of up to two programme entries, each with a start
 * time, a title and a Live badge while on air. refresh chooses the entries. For the program kind
 * these are the selected programme and the one after it in the content bloc's state; for other
 * kinds, the channel's programme airing now and its successor. refresh then deletes and rebuilds
 * the entry row. The program kind refreshes on every bloc state, and other kinds poll the clock
 * each second through followClock. A change of the time format in the settings also refreshes.
 */
#include "views/widgets/ProgramBanner.h"

#include "blocs/content/ContentBloc.h"
#include "models/ChannelModel.h"
#include "models/ProgramModel.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/images/NetworkImage.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int kLogoSide = 50;
constexpr int kBadgeWidth = 50;

// Timestamps are held as text of seconds since the epoch. Surrounding spaces are trimmed, and ok
// reports whether the parse succeeded.
qint64 seconds(const QString &text, bool *ok)
{
    return text.trimmed().toLongLong(ok);
}

QLabel *liveBadge(QWidget *parent)
{
    auto *badge = new QLabel(QStringLiteral("Live"), parent);
    badge->setFixedWidth(kBadgeWidth);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 3px; "
                                        "font-family: Roboto; font-size: 13px; font-weight: 500; }")
                             .arg(AppColors::kRed.name()));
    return badge;
}

} // namespace

ProgramBanner::ProgramBanner(ContentsType kind, std::shared_ptr<ContentBloc> contentBloc,
                             std::shared_ptr<Settings> settings, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_contentBloc(std::move(contentBloc)), m_settings(std::move(settings)),
      m_logo(new NetworkImage(this)), m_title(new QLabel(this)), m_entryRow(new QHBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 0, 15, 0);
    column->setSpacing(5);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    m_logo->setFixedSize(kLogoSide, kLogoSide);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(AppFonts::textDarkTheme(AppFonts::Style::HeadlineMedium).styleSheet());
    // The title is capped at two lines plus 4 pixels, so a long channel name wraps at most once.
    m_title->setMaximumHeight(m_title->fontMetrics().lineSpacing() * 2 + 4);
    head->addWidget(m_logo);
    head->addWidget(m_title, 1);
    column->addLayout(head);
    m_entryRow->setSpacing(0);
    column->addLayout(m_entryRow);

    // Only the program kind listens to the bloc, and only the other kinds run the one-second
    // clock.
    if (m_kind == ContentsType::program && m_contentBloc)
        m_contentBloc->listen([this](const ContentState &) { refresh(); }, this);
    if (m_kind != ContentsType::program) {
        m_clock.setInterval(1000);
        connect(&m_clock, &QTimer::timeout, this, &ProgramBanner::followClock);
        m_clock.start();
    }
    if (m_settings)
        connect(m_settings.get(), &Settings::timeFormatChanged, this, &ProgramBanner::refresh);
}

void ProgramBanner::setClock(ClockText::Clock clock)
{
    m_now = std::move(clock);
    refresh();
}

QString ProgramBanner::pattern() const
{
    return m_settings ? m_settings->clockPattern() : Settings::clockPattern(Settings::TimeFormat::TwelveHour);
}

void ProgramBanner::followClock()
{
    const QDateTime now = ClockText::now(m_now);
    const NowNext entries =
        liveEntries(m_channel ? m_channel->programs : QList<std::shared_ptr<ProgramModel>>{}, now.toSecsSinceEpoch());
    const bool nowLive = entries.now && isOnAir(*entries.now, now);
    const bool nextLive = entries.next && isOnAir(*entries.next, now);
    // Rebuilding the row deletes and recreates widgets, so it happens only when an entry or a live
    // flag changed, not on every tick.
    if (entries.now != m_entries.now || entries.next != m_entries.next || nowLive != nowIsLive() ||
        nextLive != nextIsLive())
        refresh();
}

void ProgramBanner::setChannel(const std::shared_ptr<ChannelModel> &channel)
{
    m_channel = channel;
    m_logo->setUrl(channel ? QUrl(channel->icon.toString()) : QUrl());
    m_title->setText(channel ? channel->title : QString());
    refresh();
}

QString ProgramBanner::channelTitle() const
{
    return m_title->text();
}

ProgramBanner::NowNext ProgramBanner::liveEntries(const QList<std::shared_ptr<ProgramModel>> &programs, qint64 now)
{
    NowNext entries;
    if (programs.isEmpty())
        return entries;
    qsizetype nowIndex = 0;
    // The first programme with start < now < stop becomes now, and the next one in list order
    // becomes next. With A at 100–200 and B at 200–300: now 150 gives A then B, and now 250 gives
    // B with no next. Now 50, or exactly 200, matches neither, so it falls back to A then B. Null
    // entries and unparseable times are skipped in the search.
    for (qsizetype i = 0; i < programs.size(); ++i) {
        if (!programs[i])
            continue;
        bool okStart = false, okStop = false;
        const qint64 start = seconds(programs[i]->startTimestamp, &okStart);
        const qint64 stop = seconds(programs[i]->stopTimestamp, &okStop);
        if (okStart && okStop && start < now && now < stop) {
            nowIndex = i;
            break;
        }
    }
    entries.now = programs[nowIndex];
    if (nowIndex + 1 < programs.size())
        entries.next = programs[nowIndex + 1];
    return entries;
}

bool ProgramBanner::isOnAir(const ProgramModel &program, const QDateTime &now)
{
    bool okStart = false, okStop = false;
    const qint64 start = seconds(program.startTimestamp, &okStart);
    const qint64 stop = seconds(program.stopTimestamp, &okStop);
    if (!okStart || !okStop)
        return false;
    const qint64 current = now.toSecsSinceEpoch();
    const QDate startDay = QDateTime::fromSecsSinceEpoch(start).toLocalTime().date();
    // The start must also fall on today's local date. A programme that began before local midnight
    // is not on air after midnight, even while it is still running.
    return startDay == now.toLocalTime().date() && start < current && current < stop;
}

QString ProgramBanner::clockText(qint64 secondsSinceEpoch, const QString &pattern)
{
    return ClockText::format(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toLocalTime(), pattern);
}

QString ProgramBanner::entryText(const ProgramModel &program, const QString &pattern)
{
    bool ok = false;
    const qint64 start = seconds(program.startTimestamp, &ok);
    const QString time = ok ? clockText(start, pattern) : QString();
    // The time and three spaces come before the decoded title. When the start does not parse, the
    // time is empty but the spaces remain.
    return time + QStringLiteral("   ") + UtilRepository::decodeBase64(program.title);
}

void ProgramBanner::refresh()
{
    if (m_kind == ContentsType::program) {
        m_entries = {};
        if (m_contentBloc) {
            const ContentState &state = m_contentBloc->state();
            const int index = state.selectedProgramIndex;
            // A negative or out-of-range selected index leaves both entries empty.
            if (state.programs && index >= 0 && index < state.programs->size()) {
                m_entries.now = state.programs->at(index);
                if (index + 1 < state.programs->size())
                    m_entries.next = state.programs->at(index + 1);
            }
        }
    } else {
        m_entries = liveEntries(m_channel ? m_channel->programs : QList<std::shared_ptr<ProgramModel>>{},
                                ClockText::now(m_now).toSecsSinceEpoch());
    }

    // Taking item 0 until none is left removes spacings too; each widget is deleted along with its
    // item.
    while (QLayoutItem *item = m_entryRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The pointers are reset so the text and live getters never read deleted labels.
    m_nowText = m_nextText = nullptr;
    m_nowBadge = m_nextBadge = nullptr;
    if (m_entries.now)
        m_entryRow->addWidget(makeEntry(m_entries.now, true, &m_nowText, &m_nowBadge), 1);
    if (m_entries.now && m_entries.next)
        m_entryRow->addSpacing(100);
    if (m_entries.next)
        m_entryRow->addWidget(makeEntry(m_entries.next, false, &m_nextText, &m_nextBadge), 1);
}

QWidget *ProgramBanner::makeEntry(const std::shared_ptr<ProgramModel> &program, bool isLeft, QLabel **text,
                                  QWidget **badge)
{
    auto *entry = new QWidget(this);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto *label = new QLabel(entryText(*program, pattern()), entry);
    label->setStyleSheet(AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(17).styleSheet());
    label->setAlignment((isLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    // The Ignored horizontal policy lets the row decide the label's width, so a long title is cut
    // off instead of widening the banner.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    *text = label;
    // The live state is fixed when the entry is built. It changes only through a later refresh.
    const bool live = isOnAir(*program, ClockText::now(m_now));
    QLabel *mark = live ? liveBadge(entry) : nullptr;
    *badge = mark;
    // The left entry puts its badge before the text and the right entry puts it after, so badges
    // sit at the outer ends of the row.
    if (isLeft) {
        if (mark)
            row->addWidget(mark);
        row->addWidget(label, 1);
    } else {
        row->addWidget(label, 1);
        if (mark)
            row->addWidget(mark);
    }
    return entry;
}

QString ProgramBanner::nowText() const
{
    return m_nowText ? m_nowText->text() : QString();
}

QString ProgramBanner::nextText() const
{
    return m_nextText ? m_nextText->text() : QString();
}

bool ProgramBanner::nowIsLive() const
{
    // A badge is created only for an on-air entry, so its presence is the live flag.
    return m_nowBadge != nullptr;
}

bool ProgramBanner::nextIsLive() const
{
    return m_nextBadge != nullptr;
}

void ProgramBanner::setImageCache(ImageCache *images)
{
    m_logo->setCache(images);
}
