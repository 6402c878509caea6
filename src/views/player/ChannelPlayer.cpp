#include "views/player/ChannelPlayer.h"

#include "blocs/content/ContentBloc.h"
#include "core/AppValues.h"
#include "models/ChannelModel.h"
#include "player/LiveRecording.h"
#include "player/LiveRecovery.h"
#include "player/OtherSources.h"
#include "player/PlaybackService.h"
#include "player/PlaybackSession.h"
#include "player/PlayerRepository.h"
#include "player/StreamOptions.h"
#include "player/VideoPlayer.h"
#include "player/VideoView.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/player/PlayerControlBar.h"
#include "views/widgets/Popups.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

ChannelPlayer::ChannelPlayer(Options options, PlayerServices services, QWidget *parent)
    : LiveVideoSlot(parent), m_options(std::move(options)), m_services(std::move(services))
{
    setAutoFillBackground(false);
    m_player = m_options.player;
    if (!m_player) {
        m_player = m_services.playback ? m_services.playback->makePlayer() : new VideoPlayer();
        m_ownsPlayer = true;
    }
    m_session = m_services.playback ? m_services.playback->makeSession(m_player, this)
                                    : new PlaybackSession(nullptr, m_player, this);
    m_session->setKeepAwake(true); // a preview lets go (setPreview)
    // A live channel is reopened by its recovery; the session reopens only a catch-up programme.
    if (m_options.onRefresh && isCatchUp()) {
        m_session->setReopenHandler([this] {
            m_options.onRefresh();
            rebuild();
        });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new VideoView(m_player, this);
    layout->addWidget(m_view);

    if (!isCatchUp()) {
        LiveRecovery::Config recovery;
        const Settings *settings = m_services.settings.get();
        recovery.retryLimit = m_options.reconnectLimit.value_or(settings ? settings->reconnectLimit() : 0);
        m_recovery = new LiveRecovery(m_player, recovery, this);
        // The channel page's player keeps a back buffer on disk (no other player does), and every
        // open of the channel goes through the playback service, which gives it the buffer.
        PlaybackService *playback = m_services.playback.get();
        const TimeShiftConfig *timeShift = playback ? &playback->timeShift() : nullptr;
        m_timeShift = timeShift && timeShift->enabled && !timeShift->folder.isEmpty();
        if (m_timeShift)
            playback->enableTimeShift(m_player);
        if (playback) {
            m_recovery->setOpener(
                [this](VideoPlayer &player, const QString &url, StreamKind, const StreamHeaders &headers) {
                    if (m_services.playback)
                        m_services.playback->open(player, url, ContentsType::channel, 0, headers);
                });
        }
        if (!m_options.reconnectLimit && settings)
            connect(settings, &Settings::reconnectLimitChanged, m_recovery, &LiveRecovery::setRetryLimit);
        // The recovery reopens the channel; the session only says why it failed once it gives up.
        m_session->setRecoveredElsewhere(true);
        connect(m_recovery, &LiveRecovery::stateChanged, this, [this] {
            if (m_recovery->state() == LiveRecovery::State::failed)
                m_session->markFailed();
        });
        connect(m_recovery, &LiveRecovery::roundFailed, this, &ChannelPlayer::onRoundFailed);
        connect(m_recovery, &LiveRecovery::recovered, this, [this] {
            if (m_controlBar)
                m_controlBar->setOtherSourceOffered(false);
        });
    }

    PlayerControlBar::Options bar;
    bar.player = m_player;
    bar.recovery = m_recovery;
    if (m_recovery)
        bar.onOtherSource = [this] { switchToOtherSource(); };
    bar.kind = m_options.kind;
    bar.content.channel = m_options.channel;
    bar.onBack = [this] { backAction(); };
    bar.onSkip = [this](bool next) { skipAction(next); };
    bar.session = m_session;
    bar.timeShift = m_timeShift;
    if (!isCatchUp() && m_options.onPrevious)
        bar.onPreviousChannel = [this] {
            if (m_options.onPrevious)
                m_options.onPrevious();
        };
    if (m_timeShift)
        bar.onRecord = [this] { toggleRecording(); };
    m_controlBar = new PlayerControlBar(bar, m_services);
    m_view->setControls(m_controlBar);
    // Video output needs the view's drawing context; a stream opened before the view is on screen
    // would play without a picture. The first opening waits for the view's first frame.
    connect(m_view, &VideoView::framePresented, this, [this] {
        if (m_waitingForView) {
            m_waitingForView = false;
            rebuild();
        }
    });

    rebuild();
}

ChannelPlayer::~ChannelPlayer()
{
    m_session->stop();
    // The channel is left: nothing is reopened for it any more.
    if (m_recovery)
        m_recovery->stop();
    // A recording of the page's player ends with it (a switch asked first; leaving the page
    // ends what plays on it).
    if (m_recording)
        m_recording->stop();
    // The view frees its render context before an owned player goes away.
    delete m_view;
    m_view = nullptr;
    if (m_ownsPlayer && m_player) {
        m_player->dispose();
        delete m_player.data();
    }
    // With its stream closed, the channel's buffer goes from the disk.
    if (m_timeShift && m_services.playback)
        m_services.playback->clearTimeShift();
}

void ChannelPlayer::setChannel(const std::shared_ptr<ChannelModel> &channel)
{
    if (channel != m_options.channel && m_recording && m_recording->isRecording()) {
        confirmSwitchWhileRecording(channel);
        return;
    }
    applyChannel(channel);
}

void ChannelPlayer::applyChannel(const std::shared_ptr<ChannelModel> &channel)
{
    if (channel != m_options.channel)
        m_source.reset();
    m_options.channel = channel;
    m_controlBar->setContent(PlayerContent{channel, nullptr, nullptr, QString()});
    rebuild();
}

void ChannelPlayer::setChannel(const std::shared_ptr<ChannelModel> &channel, bool play)
{
    m_options.play = play;
    setChannel(channel);
}

void ChannelPlayer::setPlay(bool play)
{
    m_options.play = play;
    rebuild();
}

void ChannelPlayer::rebuild()
{
    if (!m_player || m_player->isDisposed())
        return;
    if (!m_view->isReady()) {
        m_waitingForView = true;
        return;
    }
    openStream();
    if (m_options.play)
        m_player->play();
    else
        m_player->pause();
}

QString ChannelPlayer::streamUrl() const
{
    const auto channel = isCatchUp() ? m_options.channel : source();
    if (!channel || !m_services.playback)
        return {};
    PlaybackItem item;
    item.kind = isCatchUp() ? ContentsType::program : ContentsType::channel;
    item.channel = channel;
    if (isCatchUp() && m_services.contentBloc) {
        const ContentState &state = m_services.contentBloc->state();
        const int index = state.selectedProgramIndex;
        if (state.programs && index >= 0 && index < state.programs->size())
            item.program = state.programs->at(index);
    }
    return m_services.playback->streamUrl(item);
}

StreamHeaders ChannelPlayer::channelHeaders() const
{
    PlaybackItem item;
    item.kind = isCatchUp() ? ContentsType::program : ContentsType::channel;
    item.channel = isCatchUp() ? m_options.channel : source();
    return PlaybackService::headersOf(item);
}

void ChannelPlayer::openStream()
{
    const QString url = streamUrl();
    if (url.isEmpty())
        return;
    const PlayerState &state = m_player->state();
    if (m_recovery) {
        // A rebuild leaves a channel that is playing or being reconnected to alone.
        const LiveRecovery::State at = m_recovery->state();
        const bool underWay = at == LiveRecovery::State::opening || at == LiveRecovery::State::reconnecting;
        if (m_recovery->url() == url && state.playlist.value(0) == url && (state.playing || underWay))
            return;
        m_controlBar->setOtherSourceOffered(false);
        if (m_services.playback && m_options.play)
            m_services.playback->zapHistory().played(m_options.channel);
        m_recovery->play(url, StreamKind::live, channelHeaders());
        // Live streams start without subtitles; the user may pick a track afterwards.
        m_player->setSubtitleTrack(MediaTrack::noTrack());
        return;
    }
    if (state.playing && state.playlist.value(0) == url)
        return;
    m_services.playback->open(*m_player, url, m_options.kind, 0, channelHeaders());
}

LiveVideoSlot::Factory ChannelPlayer::liveFactory(PlayerServices services)
{
    return [services](const LiveVideoSlot::Args &args, QWidget *parent) -> LiveVideoSlot * {
        Options options;
        options.player = args.player;
        options.kind = ContentsType::channel;
        options.play = args.play;
        options.channel = args.channel;
        options.disposeOnBack = false;
        options.onBack = args.onBack;
        options.onSkip = args.onSkip;
        options.onRefresh = args.onRefresh;
        options.onPrevious = args.onPrevious;
        auto *view = new ChannelPlayer(std::move(options), services, parent);
        view->setPreview(!args.fullScreen);
        return view;
    };
}

void ChannelPlayer::setFullScreen(bool fullScreen, std::function<void()> onBack)
{
    m_options.onBack = std::move(onBack);
    m_backSent = false;
    setPreview(!fullScreen);
}

void ChannelPlayer::setPreview(bool preview)
{
    m_preview = preview;
    // A channel over the whole page is watched: the screen saver waits while it plays.
    m_session->setKeepAwake(!preview);
    // The preview has no controls to press: a click anywhere on it belongs to the view itself.
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents, preview);
    m_controlBar->setAttribute(Qt::WA_TransparentForMouseEvents, preview);
    setCursor(preview ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // At full size the view holds the keyboard, so the keys reach its host's handler through it.
    setFocusPolicy(preview ? Qt::NoFocus : Qt::StrongFocus);
}

void ChannelPlayer::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_preview && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // The host replaces this view on activation; that must not happen inside its own event.
        QTimer::singleShot(0, this, [this] { emit activated(); });
        return;
    }
    LiveVideoSlot::mouseReleaseEvent(event);
}

void ChannelPlayer::backAction()
{
    if (m_options.disposeOnBack && m_player)
        m_player->dispose();
    if (m_backSent)
        return;
    m_backSent = true;
    // The host usually deletes this view on back; the key or click that asked is still being
    // delivered to it, so the host hears of it on the next turn of the event loop. When the host
    // already reacted to that same key itself (and deleted the view), nothing is sent.
    if (m_options.onBack) {
        QTimer::singleShot(0, this, [this] {
            if (m_options.onBack)
                m_options.onBack();
        });
    }
}

void ChannelPlayer::skipAction(bool next)
{
    if (isCatchUp()) {
        onProgramSkip(next);
        return;
    }
    if (m_options.onSkip)
        m_options.onSkip(next);
}

void ChannelPlayer::onProgramSkip(bool next)
{
    if (!m_services.contentBloc)
        return;
    const ContentState &state = m_services.contentBloc->state();
    const ProgramList programs = state.programs.value_or(ProgramList{});
    const int index = state.selectedProgramIndex;
    int target = -1;
    if (next) {
        if (index >= programs.size() - 1)
            return;
        target = index + 1;
    } else {
        if (index < 1)
            return;
        target = index - 1;
    }
    const auto &program = programs.at(target);
    if (!program || !program->hasArchive) {
        Popups::showToast(this, QString::fromLatin1(kUnavailableText));
        return;
    }
    m_services.contentBloc->selectProgram(target);
    // The controller applies the selection from its queue; rebuild once, when it has.
    auto *watcher = new QObject(this);
    m_services.contentBloc->listen(
        [this, watcher, target](const ContentState &state) {
            if (state.selectedProgramIndex != target || watcher->property("done").toBool())
                return;
            watcher->setProperty("done", true);
            watcher->deleteLater();
            rebuild();
        },
        watcher);
}

QList<std::shared_ptr<ChannelModel>> ChannelPlayer::otherSources() const
{
    QList<std::shared_ptr<ChannelModel>> found;
    const auto &channel = m_options.channel;
    if (!channel || !m_services.contentBloc)
        return found;
    const ChannelList &channels = m_services.contentBloc->state().channels;
    const bool m3u = m_services.values && m_services.values->isM3uPlaylist;
    QList<ChannelSourceKey> keys;
    keys.reserve(channels.size() + 1);
    int current = -1;
    for (const auto &entry : channels) {
        if (entry == channel)
            current = static_cast<int>(keys.size());
        keys.append(entry ? channelSourceKey(*entry, m3u) : ChannelSourceKey{});
    }
    if (current < 0) {
        current = static_cast<int>(keys.size());
        keys.append(channelSourceKey(*channel, m3u));
    }
    for (const int index : otherSourceIndexes(keys, current))
        found.append(channels.at(index));
    return found;
}

bool ChannelPlayer::switchToOtherSource()
{
    const auto others = otherSources();
    if (others.isEmpty())
        return false;
    // The next one after the source playing now, round the list and back to the channel itself.
    QList<std::shared_ptr<ChannelModel>> cycle{m_options.channel};
    cycle.append(others);
    const int at = static_cast<int>(cycle.indexOf(source()));
    const auto next = cycle.at((at + 1) % cycle.size());
    m_source = next == m_options.channel ? nullptr : next;
    rebuild();
    return true;
}

void ChannelPlayer::onRoundFailed(int rounds)
{
    if (otherSources().isEmpty())
        return;
    // Offered after the first failed round, taken after the second.
    if (rounds == 1)
        m_controlBar->setOtherSourceOffered(true);
    else if (rounds == 2)
        switchToOtherSource();
}

std::shared_ptr<ChannelModel> ChannelPlayer::previousChannel() const
{
    return m_services.playback ? m_services.playback->zapHistory().previous() : nullptr;
}

LiveRecording *ChannelPlayer::recording() const
{
    return m_recording;
}

void ChannelPlayer::toggleRecording()
{
    if (m_recording && m_recording->isRecording()) {
        m_recording->stop();
        return;
    }
    if (!m_player || (!m_player->state().playing && m_player->state().bufferEnd <= 0))
        return;
    const PlayerState &state = m_player->state();
    // With more than a moment held, the viewer chooses where the recording starts.
    constexpr double kWorthAsking = 10;
    if (state.bufferEnd - state.bufferStart < kWorthAsking) {
        startRecording(false);
        return;
    }
    QPointer<ChannelPlayer> self(this);
    Popups::showYesNoAlertDialog(
        this, UtilRepository::getText(QStringLiteral("record_from_start"), QStringLiteral("Record from the start?")),
        UtilRepository::getText(QStringLiteral("record_from_start_description"),
                                QStringLiteral("Click YES to record from the start of the buffer. Click NO to record "
                                               "from now")),
        250,
        [self] {
            if (self)
                self->startRecording(true);
        },
        [self] {
            if (self)
                self->startRecording(false);
        });
}

void ChannelPlayer::startRecording(bool fromBufferStart)
{
    const auto channel = m_options.channel;
    if (!m_player || !m_services.playback || !channel || (m_recording && m_recording->isRecording()))
        return;
    m_recording =
        m_services.playback->startRecording(*m_player, channel->title, fromBufferStart, QDateTime::currentDateTime());
    if (!m_recording) {
        Popups::showToast(this, UtilRepository::getText(QStringLiteral("record_unavailable"),
                                                        QStringLiteral("This channel cannot be recorded now")));
        return;
    }
    QPointer<ChannelPlayer> self(this);
    connect(m_recording, &LiveRecording::ended, this, [self, recording = m_recording] {
        if (!self || !recording)
            return;
        // A recording that stopped by itself says why; what was written is kept.
        if (!recording->message().isEmpty())
            Popups::showToast(self, recording->message());
        else
            Popups::showToast(self, UtilRepository::getText(QStringLiteral("recording_saved"),
                                                            QStringLiteral("Recording saved in %1"))
                                        .arg(QFileInfo(recording->path()).absolutePath()));
    });
    m_controlBar->setRecording(m_recording);
}

void ChannelPlayer::confirmSwitchWhileRecording(const std::shared_ptr<ChannelModel> &channel)
{
    if (m_confirmingSwitch)
        return;
    m_confirmingSwitch = true;
    QPointer<ChannelPlayer> self(this);
    const auto answer = [self, channel](bool keep) {
        if (!self)
            return;
        self->m_confirmingSwitch = false;
        if (self->m_recording && self->m_recording->isRecording()) {
            if (keep && self->m_services.playback)
                self->m_services.playback->continueRecording(
                    self->m_recording, self->streamUrl(),
                    self->m_options.channel ? self->m_options.channel->title : QString(), QDateTime::currentDateTime());
            else
                self->m_recording->stop();
        }
        self->m_controlBar->setRecording(nullptr);
        self->m_recording = nullptr;
        self->applyChannel(channel);
    };
    Popups::showYesNoAlertDialog(
        this, UtilRepository::getText(QStringLiteral("keep_recording"), QStringLiteral("Keep recording?")),
        UtilRepository::getText(QStringLiteral("keep_recording_description"),
                                QStringLiteral("The recording goes on after the switch and keeps one connection to "
                                               "the provider busy. Click YES to keep it, NO to stop it")),
        250, [answer] { answer(true); }, [answer] { answer(false); });
}
