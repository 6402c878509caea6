#include "views/player/PlayerScreen.h"

#include "blocs/content/ContentBloc.h"
#include "blocs/episods/EpisodsBloc.h"
#include "models/ContentModel.h"
#include "models/EpisodModel.h"
#include "player/PlaybackService.h"
#include "player/PlaybackSession.h"
#include "player/VideoView.h"
#include "repositories/util/UtilRepository.h"
#include "views/base/ScreenStack.h"
#include "views/platform/Platform.h"
#include "views/player/PlayerControlBar.h"
#include "views/player/PlayerEpisodList.h"
#include "views/player/PlayerFileList.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/Popups.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QVBoxLayout>

PlayerScreen::PlayerScreen(ContentsType kind, PlayerContent content, Services services, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_content(std::move(content)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("playerScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("PlayerScreen { background: black; }"));
    setFocusPolicy(Qt::StrongFocus);

    if (m_kind == ContentsType::file) {
        m_files = listVideoFiles(m_content.filePath);
    } else {
        m_progress = m_content.movie ? m_content.movie->progress : m_content.episod ? m_content.episod->progress : 0;
        m_watchResume = m_progress > 0;
    }

    m_player = m_services.playback ? m_services.playback->makePlayer() : new VideoPlayer();
    m_session = m_services.playback ? m_services.playback->makeSession(m_player, this)
                                    : new PlaybackSession(nullptr, m_player, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new VideoView(m_player, this);
    layout->addWidget(m_view);

    PlayerControlBar::Options bar;
    bar.player = m_player;
    bar.kind = m_kind;
    bar.content = m_content;
    bar.onBack = [this] { leave(); };
    bar.onSkip = [this](bool next) { onSkip(next); };
    bar.onList = [this] { showList(); };
    bar.session = m_session;
    m_controlBar =
        new PlayerControlBar(bar, PlayerServices{m_services.playback, m_services.settings, m_services.content,
                                                 m_services.episods, m_services.values, m_services.images});
    m_view->setControls(m_controlBar);

    if (m_watchResume)
        connect(m_player, &VideoPlayer::positionChanged, this, &PlayerScreen::onPosition);
    // Video output needs the view's drawing context: the first opening waits for its first frame.
    connect(m_view, &VideoView::framePresented, this, [this] {
        if (m_waitingForView) {
            m_waitingForView = false;
            init();
        }
    });
    init();
}

PlayerScreen::~PlayerScreen()
{
    // The place is kept however the page goes (the window closing included).
    if (m_session && m_kind != ContentsType::file)
        m_session->stop();
    // The view frees its render context before the player goes away.
    delete m_view;
    m_view = nullptr;
    if (m_player) {
        m_player->dispose();
        delete m_player.data();
    }
}

QStringList PlayerScreen::listVideoFiles(const QString &filePath)
{
    return UtilRepository::videoFilesBeside(filePath);
}

QString PlayerScreen::resumeTimeText(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    const qint64 hours = seconds / 3600;
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    const QString minutesSeconds = two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
    return hours > 0 ? two(hours) + QLatin1Char(':') + minutesSeconds : minutesSeconds;
}

std::optional<double> PlayerScreen::continueFraction(double position, double duration)
{
    return PlaybackService::continueFraction(position, duration);
}

void PlayerScreen::init()
{
    if (!m_player || m_player->isDisposed())
        return;
    if (!m_view->isReady()) {
        m_waitingForView = true;
        return;
    }
    openUrl();
}

void PlayerScreen::openUrl()
{
    // A failed opening shows in the control bar (no-signal picture with the reason).
    if (!m_player || m_player->isDisposed() || !m_session)
        return;
    PlaybackItem item;
    item.kind = m_kind;
    item.movie = m_content.movie;
    item.episod = m_content.episod;
    item.filePath = m_content.filePath;
    m_session->play(item);
    m_url = m_player->state().playlist.value(0);
}

void PlayerScreen::onPosition(double seconds)
{
    if (m_resumeAsked || m_progress <= 0 || qint64(seconds) <= 1 || !m_player)
        return;
    const double duration = m_player->state().duration;
    // Without a length there is no position to offer yet.
    if (duration <= 0)
        return;
    m_resumeAsked = true;
    const qint64 target = qint64(duration * m_progress);
    const QString text = UtilRepository::getText(QStringLiteral("resume_plyaback_from_ast_position"),
                                                 QStringLiteral("Resume playback from last position?")) +
                         QLatin1Char('\n') + resumeTimeText(target);
    QPointer<PlayerScreen> self(this);
    m_resumeDialog =
        Popups::showYesNoAlertDialog(this, UtilRepository::getText(QStringLiteral("resume"), QStringLiteral("Resume")),
                                     text, kResumeDialogHeight, [self, target] {
                                         if (self && self->m_player && !self->m_left)
                                             self->m_player->seek(double(target));
                                     });
}

void PlayerScreen::addToContinue()
{
    if (m_session)
        m_session->saveProgress();
}

void PlayerScreen::leave()
{
    if (m_left)
        return;
    m_left = true;
    if (m_session)
        m_session->stop();
    hideList();
    // The page leaves the window as it found it: framed, at its normal size.
    if (Platform::isFullScreen())
        Platform::setFullScreen(false);
    if (m_player)
        m_player->dispose();
    // The bar's confirmation is still on the call stack; the page goes on the next turn.
    QTimer::singleShot(0, this, [this] {
        if (ScreenStack *stack = ScreenStack::of(this))
            stack->remove(this);
        else
            deleteLater();
    });
}

void PlayerScreen::onSkip(bool next, int nextIndex)
{
    if (m_left)
        return;
    switch (m_kind) {
    case ContentsType::file:
        skipFile(next, nextIndex);
        break;
    case ContentsType::movie:
        skipMovie(next);
        break;
    case ContentsType::episod:
        skipEpisod(next, nextIndex);
        break;
    default:
        break;
    }
}

// The position the skip goes to: nothing at either end of the list.
static std::optional<int> neighbour(int current, int count, bool next)
{
    if (next)
        return current >= count - 1 ? std::nullopt : std::optional<int>(current + 1);
    return current <= 0 ? std::nullopt : std::optional<int>(current - 1);
}

void PlayerScreen::skipFile(bool next, int nextIndex)
{
    int target = nextIndex;
    if (target < 0) {
        if (m_files.size() < 2)
            return;
        const int current = int(m_files.indexOf(m_content.filePath));
        const auto to = neighbour(current, int(m_files.size()), next);
        if (!to)
            return;
        target = *to;
    }
    if (target >= m_files.size())
        return;
    m_content.filePath = m_files.at(target);
    m_controlBar->setContent(m_content);
    openUrl();
}

void PlayerScreen::skipMovie(bool next)
{
    if (!m_content.movie || !m_services.content)
        return;
    addToContinue();
    const auto current = m_content.movie;
    ContentList list;
    for (const auto &movie : m_services.content->state().movies) {
        if (movie && movie->categoryId == current->categoryId)
            list.append(movie);
    }
    int position = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->id == current->id) {
            position = i;
            break;
        }
    }
    const auto to = neighbour(position, int(list.size()), next);
    if (!to)
        return;
    m_content.movie = list.at(*to);
    m_progress = m_content.movie->progress;
    m_resumeAsked = false;
    m_services.content->watched(ContentsType::movie, m_content.movie->id);
    m_controlBar->setContent(m_content);
    openUrl();
}

void PlayerScreen::skipEpisod(bool next, int nextIndex)
{
    if (!m_content.episod || !m_services.episods)
        return;
    addToContinue();
    const EpisodsState &state = m_services.episods->state();
    const QList<int> rows = PlayerEpisodList::seasonEpisodRows(state);
    int position = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (state.episods.at(rows.at(i))->id == m_content.episod->id) {
            position = i;
            break;
        }
    }
    int target = nextIndex;
    if (target < 0) {
        const auto to = neighbour(position, int(rows.size()), next);
        if (!to)
            return;
        target = *to;
    }
    if (target >= rows.size())
        return;
    const auto episod = state.episods.at(rows.at(target));
    m_content.episod = episod;
    m_progress = episod->progress;
    m_resumeAsked = false;
    m_services.episods->selectEpisod(false, target);
    m_services.episods->watched(episod->seriesId + QLatin1Char('-') + episod->id);
    m_controlBar->setContent(m_content);
    openUrl();
}

void PlayerScreen::showList()
{
    if (m_list || m_left)
        return;
    QPointer<PlayerScreen> self(this);
    auto onResult = [self](int index) {
        if (!self)
            return;
        self->hideList();
        if (index >= 0)
            self->onSkip(true, index);
    };
    if (m_kind == ContentsType::file)
        m_list = new PlayerFileList(m_services.images, m_content.filePath, m_files, onResult, this);
    else
        m_list = new PlayerEpisodList(m_services.images, m_services.episods, onResult, this);
    m_controlBar->setKeyboardEnabled(false);
    placeList();
    m_list->show();
    m_list->raise();
    m_list->setFocus(Qt::OtherFocusReason);
}

void PlayerScreen::hideList()
{
    if (!m_list)
        return;
    // The strip may be inside its own key or click handler: it goes on the next turn.
    m_list->hide();
    m_list->deleteLater();
    m_list = nullptr;
    // The key that closed the strip is still travelling up to this page: the bar takes keys
    // again from the next one.
    QTimer::singleShot(0, this, [this] {
        if (m_list)
            return;
        m_controlBar->setKeyboardEnabled(true);
        setFocus(Qt::OtherFocusReason);
    });
}

void PlayerScreen::placeList()
{
    if (!m_list)
        return;
    const int height = Popups::isFullScreen(this) ? PlayerStrip::kTallHeight : PlayerStrip::kHeight;
    m_list->setGeometry(0, this->height() - height, width(), height);
}

void PlayerScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeList();
}
