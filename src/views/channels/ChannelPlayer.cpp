#include "views/channels/ChannelPlayer.h"

#include "blocs/content/ContentBloc.h"
#include "models/ChannelModel.h"
#include "player/PlaybackService.h"
#include "player/PlaybackSession.h"
#include "player/VideoPlayer.h"
#include "player/VideoView.h"
#include "views/player/PlayerControlBar.h"
#include "views/widgets/Popups.h"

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
    if (m_options.onRefresh) {
        m_session->setReopenHandler([this] {
            m_options.onRefresh();
            rebuild();
        });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new VideoView(m_player, this);
    layout->addWidget(m_view);

    PlayerControlBar::Options bar;
    bar.player = m_player;
    bar.kind = m_options.kind;
    bar.content.channel = m_options.channel;
    bar.onBack = [this] { backAction(); };
    bar.onSkip = [this](bool next) { skipAction(next); };
    bar.session = m_session;
    m_controlBar = new PlayerControlBar(bar, m_services);
    m_view->setControls(m_controlBar);
    // Video output needs the view's drawing context; a stream opened before the view is on screen
    // would play without a picture. The first opening waits for the view's first frame.
    connect(m_view, &QOpenGLWidget::frameSwapped, this, [this] {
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
    // The view frees its render context before an owned player goes away.
    delete m_view;
    m_view = nullptr;
    if (m_ownsPlayer && m_player) {
        m_player->dispose();
        delete m_player.data();
    }
}

void ChannelPlayer::setChannel(const std::shared_ptr<ChannelModel> &channel)
{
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
    if (!m_view->isValid()) {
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
    if (!m_options.channel || !m_services.playback)
        return {};
    PlaybackItem item;
    item.kind = isCatchUp() ? ContentsType::program : ContentsType::channel;
    item.channel = m_options.channel;
    if (isCatchUp() && m_services.contentBloc) {
        const ContentState &state = m_services.contentBloc->state();
        const int index = state.selectedProgramIndex;
        if (state.programs && index >= 0 && index < state.programs->size())
            item.program = state.programs->at(index);
    }
    return m_services.playback->streamUrl(item);
}

void ChannelPlayer::openStream()
{
    const QString url = streamUrl();
    if (url.isEmpty())
        return;
    const PlayerState &state = m_player->state();
    if (state.playing && state.playlist.value(0) == url)
        return;
    m_services.playback->open(*m_player, url, m_options.kind);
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
