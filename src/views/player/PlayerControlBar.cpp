/*
 * The player's overlay over the video: a loading spinner, a no-signal picture, a reconnect line,
 * an "other source" button, a picture-in-picture hint, the top, middle and bottom bars, and a
 * settings drawer. The status comes from a LiveRecovery when one is given and otherwise from a
 * PlaybackSession; every change ends in refreshLayout, which sets each layer's geometry and
 * visibility from m_status, m_compact, m_pictureMode and m_controlsVisible. An application-wide
 * event filter turns key presses in this window into player actions. Going back and destruction
 * both put the window back to its normal size and state.
 */
#include "views/player/PlayerControlBar.h"

#include "blocs/content/ContentBloc.h"
#include "blocs/episods/EpisodsBloc.h"
#include "models/ChannelModel.h"
#include "models/ContentModel.h"
#include "models/EpisodModel.h"
#include "player/LiveRecovery.h"
#include "player/PlaybackService.h"
#include "player/PlaybackSession.h"
#include "player/PlayerRepository.h"
#include "player/TimeShift.h"
#include "player/VideoPlayer.h"
#include "player/VideoView.h"
#include "repositories/util/UtilRepository.h"
#include "views/player/NosignalWidget.h"
#include "views/player/PictureInPicture.h"
#include "views/player/PlayerBottomBar.h"
#include "views/player/PlayerGlyphButton.h"
#include "views/player/PlayerIndicator.h"
#include "views/player/PlayerSettingsDrawer.h"
#include "views/widgets/ProgramBanner.h"
#include "views/player/SeekBar.h"
#include "views/player/TimeShiftBar.h"
#include "views/player/TrackChooser.h"
#include "views/player/VolumeColumn.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/BackBtn.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/Popups.h"
#include "views/widgets/TimeCounter.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>

namespace {

// kHintSide is the side of the square hint label in pixels; kHintMargin is its distance from the
// view's edges.
constexpr int kHintSide = 35;
constexpr int kHintMargin = 5;

// A bar filled with black at 54 %.
class ShadeBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), AppColors::black(54)); }
};

// Movies and episodes need their model present to give a title; files show only the file name of
// their path; channels and programmes get an empty title.
QString contentTitle(ContentsType kind, const PlayerContent &content)
{
    if (kind == ContentsType::movie && content.movie)
        return content.movie->title;
    if (kind == ContentsType::episod && content.episod)
        return content.episod->title;
    if (kind == ContentsType::file)
        return QFileInfo(content.filePath).fileName();
    return {};
}

} // namespace

PlayerControlBar::PlayerControlBar(const Options &options, PlayerServices services, QWidget *parent)
    : QWidget(parent), m_options(options), m_services(std::move(services)), m_player(m_options.player),
      m_session(m_options.session)
{
    setMouseTracking(true);
    // Recorded only here, once per bar; setContent does not record the new content.
    recordViewed();

    if (m_services.playback) {
        const double width = m_services.playback->pictureWidth();
        // The picture-in-picture window is 16:9 from the stored width: width 400 gives 400×225,
        // each side rounded on its own.
        m_pictureSize = QSize(qRound(width), qRound(width * 9 / 16));
        m_pictureCorner = cornerFromNumber(m_services.playback->pictureCorner());
    } else {
        // Without the playback service the size is 400×225 and m_pictureCorner keeps its initial
        // value.
        m_pictureSize = QSize(400, 225);
    }
    if (!m_session && m_player) {
        // Without a screen's session the bar still shows what happens: reloads go to onRefresh.
        m_session = new PlaybackSession(nullptr, m_player, this);
        // onRefresh becomes the reopen handler only without a recovery, which does its own
        // reopening.
        if (m_options.onRefresh && !m_options.recovery)
            m_session->setReopenHandler(m_options.onRefresh);
    }

    // Single shot: the controls hide once, kHideMs after they were shown.
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHideMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &PlayerControlBar::hideControls);

    // All four signals recompute the status from the recovery's state and the player's buffering.
    if (m_player && m_options.recovery) {
        // The recovery reopens; the bar only shows where it stands.
        connect(m_player, &VideoPlayer::bufferingChanged, this, &PlayerControlBar::onRecoveryState);
        connect(m_player, &VideoPlayer::playingChanged, this, &PlayerControlBar::onRecoveryState);
        connect(m_options.recovery, &LiveRecovery::stateChanged, this, &PlayerControlBar::onRecoveryState);
        connect(m_options.recovery, &LiveRecovery::reconnecting, this, &PlayerControlBar::onRecoveryState);
    }
    if (m_player)
        connect(m_player, &VideoPlayer::completedChanged, this, &PlayerControlBar::onCompleted);

    // Must come before the connections and calls below, which use m_nosignal and the other layer
    // widgets.
    buildLayers();
    // The session explains a failure in words either way; with a recovery, the recovery alone
    // says whether the channel has failed.
    if (m_session) {
        connect(m_session, &PlaybackSession::failureTextChanged, m_nosignal, &NosignalWidget::setText);
        m_nosignal->setText(m_session->failureText());
    }
    // With a recovery, the session's statusChanged is never connected, so only the recovery
    // decides the status.
    if (m_options.recovery) {
        onRecoveryState();
    } else if (m_session) {
        connect(m_session, &PlaybackSession::statusChanged, this, &PlayerControlBar::setStatus);
        setStatus(m_session->status());
    }
    refreshTitle();
    refreshLayout();
    // Installed on the whole application and removed in the destructor.
    qApp->installEventFilter(this);
}

PlayerControlBar::~PlayerControlBar()
{
    qApp->removeEventFilter(this);
    // However the player is left, the window is the normal one again. A preview never changed
    // the window, and goes while the full-screen player takes over.
    if (!m_compact)
        restoreWindow();
}

void PlayerControlBar::restoreWindow()
{
    // Only picture-in-picture mode changed the size; otherwise the size is left alone.
    if (m_pictureMode) {
        m_pictureMode = false;
        PictureInPicture::leave(QSize(kNormalWidth, kNormalHeight));
    }
    if (Platform::isFullScreen())
        Platform::setFullScreen(false);
}

// Files and content without an id are never recorded. Episodes are recorded only through the
// episodes bloc, keyed "seriesId-id" (series "s1", episode "7" gives "s1-7"), and never reach the
// content bloc even when the episodes bloc is missing.
void PlayerControlBar::recordViewed()
{
    const QString id = m_options.content.id();
    if (m_options.kind == ContentsType::file || id.isEmpty())
        return;
    if (m_options.kind == ContentsType::episod) {
        const auto &episod = m_options.content.episod;
        if (m_services.episodsBloc && episod)
            m_services.episodsBloc->watched(episod->seriesId + QLatin1Char('-') + episod->id);
        return;
    }
    if (m_services.contentBloc)
        m_services.contentBloc->watched(m_options.kind, id);
}

// Changes only the title and the banner's channel; the player and the viewed record are untouched.
void PlayerControlBar::setContent(const PlayerContent &content)
{
    m_options.content = content;
    refreshTitle();
    if (m_banner)
        m_banner->setChannel(content.channel);
}

// ---- layers -------------------------------------------------------------------------------

void PlayerControlBar::buildLayers()
{
    // Creation order sets the stacking: the control bars come after the status layers, and the
    // drawer last, on top. refreshLayout raises single layers when they need to be in front.
    m_loading = new LoadingWidget(this);
    m_loading->setAttribute(Qt::WA_TransparentForMouseEvents);
    // NosignalWidget lets mouse events through by itself, so no attribute is set here.
    m_nosignal = new NosignalWidget(this);
    m_reconnect = new QLabel(this);
    m_reconnect->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_reconnect->setAlignment(Qt::AlignCenter);
    m_reconnect->setStyleSheet(AppFonts::textDarkTheme(AppFonts::Style::TitleLarge).styleSheet());
    m_reconnect->hide();
    m_otherSource = new QPushButton(
        UtilRepository::getText(QStringLiteral("try_other_source"), QStringLiteral("Try the other source")), this);
    m_otherSource->setCursor(Qt::PointingHandCursor);
    // The program's button fill, rounded, over the picture.
    m_otherSource->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 18px;"
                       " padding: 8px 22px; font-size: 15px; }"
                       "QPushButton:hover { background: %2; }")
            .arg(AppColors::kPurple.name(), AppColors::kFocusRed.name()));
    m_otherSource->setFocusPolicy(Qt::NoFocus);
    m_otherSource->hide();
    // The button hides itself before calling onOtherSource, so a second click cannot repeat the
    // call.
    connect(m_otherSource, &QPushButton::clicked, this, [this] {
        setOtherSourceOffered(false);
        if (m_options.onOtherSource)
            m_options.onOtherSource();
    });
    m_pictureHint = new QLabel(this);
    m_pictureHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pictureHint->setFixedSize(kHintSide, kHintSide);

    m_controls = new QWidget(this);
    auto *column = new QVBoxLayout(m_controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    column->addWidget(buildMiddleBar(), 1);
    // The time-shift bar exists only with timeShift and a player; its record button shows only
    // when onRecord is set.
    if (m_options.timeShift && m_player) {
        m_timeShiftBar = new TimeShiftBar(m_player, m_controls);
        connect(m_timeShiftBar, &TimeShiftBar::recordClicked, this, [this] {
            if (m_options.onRecord)
                m_options.onRecord();
        });
        m_timeShiftBar->recordButton()->setVisible(bool(m_options.onRecord));
        column->addWidget(m_timeShiftBar);
    }
    column->addWidget(buildBottomBar());

    m_drawer = new PlayerSettingsDrawer(this);
    connect(m_drawer, &PlayerSettingsDrawer::rateChosen, this, &PlayerControlBar::chooseRate);
    connect(m_drawer, &PlayerSettingsDrawer::cornerChosen, this, &PlayerControlBar::chooseCorner);
    connect(m_drawer, &PlayerSettingsDrawer::aspectChosen, this, &PlayerControlBar::chooseAspect);
}

QWidget *PlayerControlBar::buildTopBar()
{
    auto *bar = new ShadeBar(m_controls);
    bar->setFixedHeight(60);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 10, 20, 0);
    auto *back = new BackBtn(bar);
    connect(back, &QAbstractButton::clicked, this, &PlayerControlBar::goBack);
    // Both back controls are built; refreshLayout shows exactly one, chosen by the full-screen
    // state.
    m_backButton = back;
    auto *leave = new PlayerGlyphButton(PlayerGlyphButton::Glyph::Image, 25, bar);
    leave->setImage(QStringLiteral("back_icon.png"));
    connect(leave, &QAbstractButton::clicked, this, &PlayerControlBar::toggleFullScreen);
    m_fullScreenBack = leave;
    row->addSpacing(10);
    row->addWidget(back);
    row->addWidget(leave);
    row->addSpacing(10);
    m_titleLabel = new QLabel(bar);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(AppFonts::textDarkTheme(AppFonts::Style::TitleLarge).styleSheet());
    // The Ignored horizontal policy lets a long title shrink instead of widening the bar.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_titleLabel, 1);
    row->addWidget(new TimeCounter(m_services.settings, bar));
    return bar;
}

QWidget *PlayerControlBar::buildMiddleBar()
{
    auto *bar = new QWidget(m_controls);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(30, 0, 30, 20);

    m_volume = new VolumeColumn(m_player, bar);
    row->addWidget(m_volume, 0, Qt::AlignBottom);
    row->addStretch(1);

    // The previous-channel button exists only when the callback was given at construction; a later
    // change to the options adds no button.
    if (m_options.onPreviousChannel) {
        auto *previous = new QPushButton(
            UtilRepository::getText(QStringLiteral("previous_channel"), QStringLiteral("Previous channel")), bar);
        previous->setObjectName(QStringLiteral("previousChannelButton"));
        previous->setCursor(Qt::PointingHandCursor);
        previous->setFocusPolicy(Qt::NoFocus);
        previous->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 18px;"
                           " padding: 8px 22px; font-size: 15px; }"
                           "QPushButton:hover { background: %2; }")
                .arg(AppColors::kPurple.name(), AppColors::kFocusRed.name()));
        connect(previous, &QPushButton::clicked, this, [this] {
            if (m_options.onPreviousChannel)
                m_options.onPreviousChannel();
        });
        row->addWidget(previous, 0, Qt::AlignBottom);
        row->addSpacing(16);
    }

    auto *picture = new PlayerGlyphButton(PlayerGlyphButton::Glyph::Image, 40, bar);
    picture->setImage(QStringLiteral("pip_in.png"));
    connect(picture, &QAbstractButton::clicked, this, [this] { setPictureMode(true); });
    row->addWidget(picture, 0, Qt::AlignBottom);
    // Reads the volume column's first state from the player.
    refreshVolume();
    return bar;
}

QWidget *PlayerControlBar::buildBottomBar()
{
    PlayerBottomBar::Options options;
    options.player = m_player;
    options.kind = m_options.kind;
    options.channel = m_options.content.channel;
    options.contentBloc = m_services.contentBloc;
    options.settings = m_services.settings;
    options.images = m_services.images;
    // The bottom bar also drops the list button for movies.
    options.withList = bool(m_options.onList);
    m_bottomBar = new PlayerBottomBar(options, m_controls);
    // Null when the bottom bar built no banner, that is for kinds other than channel and
    // programme.
    m_banner = m_bottomBar->banner();
    connect(m_bottomBar, &PlayerBottomBar::audioClicked, this, &PlayerControlBar::showAudioChooser);
    connect(m_bottomBar, &PlayerBottomBar::subtitleClicked, this, &PlayerControlBar::showSubtitleChooser);
    connect(m_bottomBar, &PlayerBottomBar::skipClicked, this, [this](bool next) {
        if (m_options.onSkip)
            m_options.onSkip(next);
    });
    connect(m_bottomBar, &PlayerBottomBar::loopClicked, this, &PlayerControlBar::toggleLoop);
    connect(m_bottomBar, &PlayerBottomBar::settingsClicked, this, &PlayerControlBar::openSettings);
    connect(m_bottomBar, &PlayerBottomBar::fullScreenClicked, this, &PlayerControlBar::toggleFullScreen);
    connect(m_bottomBar, &PlayerBottomBar::listClicked, this, [this] {
        if (m_options.onList)
            m_options.onList();
    });
    return m_bottomBar;
}

void PlayerControlBar::refreshTitle()
{
    m_title = contentTitle(m_options.kind, m_options.content);
    if (m_titleLabel)
        m_titleLabel->setText(m_title);
}

void PlayerControlBar::refreshTitleBar()
{
    QWidget *window = this->window();
    int height = 0;
    // Title bar height is frame height minus client height, only for framed, windowed windows,
    // clamped at 0: frame 830 and client 800 give 30. Full-screen and frameless windows give 0.
    if (window && !window->isFullScreen() && !window->windowFlags().testFlag(Qt::FramelessWindowHint))
        height = std::max(0, window->frameGeometry().height() - window->geometry().height());
    m_titleBarHeight = height;
}

bool PlayerControlBar::showsFullScreenBack() const
{
    // A desktop without window frames (no window manager) reports no title bar while windowed,
    // so the full-screen state decides which back control fits.
    return Platform::isFullScreen();
}

void PlayerControlBar::refreshVolume()
{
    if (m_volume)
        m_volume->refresh();
}

void PlayerControlBar::refreshLoopButton()
{
    if (m_bottomBar)
        m_bottomBar->setLooping(m_loop);
}

void PlayerControlBar::refreshLayout()
{
    QWidget *window = this->window();
    // Compact when the bar is embedded in a larger window and narrower than half of it: 500 px in
    // a 1280 px window is compact, 500 px in a 1000 px window is not.
    m_compact = window && window != this && width() < window->width() / 2;
    refreshTitleBar();

    const QRect area = rect();
    // The spinner is a kSize square centred in the view.
    m_loading->setGeometry(QRect(area.center() - QPoint(LoadingWidget::kSize / 2, LoadingWidget::kSize / 2),
                                 QSize(LoadingWidget::kSize, LoadingWidget::kSize)));
    m_loading->setVisible(m_status == PlayerStatus::buffering);
    m_nosignal->setGeometry(area);
    m_nosignal->setVisible(m_status == PlayerStatus::error);
    const QString reconnect = reconnectText();
    m_reconnect->setText(reconnect);
    m_reconnect->setVisible(!reconnect.isEmpty());
    if (!reconnect.isEmpty()) {
        // The reconnect line starts 8 px below the spinner's bottom edge, spans the full width and
        // is 40 px tall.
        m_reconnect->setGeometry(0, area.center().y() + LoadingWidget::kSize / 2 + 8, area.width(), 40);
        m_reconnect->raise();
    }
    // In picture mode or compact the button hides but the offer is kept, so it comes back
    // afterwards.
    m_otherSource->setVisible(m_otherSourceOffered && !m_pictureMode && !m_compact);
    if (m_otherSourceOffered) {
        m_otherSource->adjustSize();
        // Placed 56 px below the spinner's bottom edge, under the reconnect line, which ends 48 px
        // below it.
        m_otherSource->move(area.center().x() - m_otherSource->width() / 2,
                            area.center().y() + LoadingWidget::kSize / 2 + 56);
        m_otherSource->raise();
    }
    m_pictureHint->setVisible(m_pictureMode);
    if (m_pictureMode)
        placeHint();

    m_controls->setGeometry(area);
    // Controls show only when not compact, not in picture mode and not hidden by the timer or
    // mouse.
    const bool show = !m_compact && !m_pictureMode && m_controlsVisible;
    m_controls->setVisible(show);
    if (show) {
        const bool fullScreenBack = showsFullScreenBack();
        m_backButton->setVisible(!fullScreenBack);
        m_fullScreenBack->setVisible(fullScreenBack);
        m_controls->raise();
    }
    // The open drawer sits against the right edge, vertically centred, with its top kept at 0 or
    // below when the view is shorter than the drawer.
    if (m_drawer->isOpen()) {
        m_drawer->move(width() - PlayerSettingsDrawer::kWidth,
                       std::max(0, (height() - PlayerSettingsDrawer::kHeight) / 2));
        m_drawer->raise();
    }
}

void PlayerControlBar::placeHint()
{
    // The hint sits in the corner diagonally opposite the window's corner, turned to point out.
    const PictureInPicture::Hint hint =
        PictureInPicture::hintPlacement(m_pictureCorner, size(), kHintSide, kHintMargin);
    // The turn is in degrees, applied to the white-tinted pip_out picture.
    const int turn = hint.turn;
    const QPoint at = hint.at;
    const QPixmap picture =
        AssetImages::scaledToWidth(QStringLiteral("pip_out.png"), kHintSide, Qt::white, devicePixelRatioF());
    m_pictureHint->setPixmap(picture.transformed(QTransform().rotate(turn), Qt::SmoothTransformation));
    m_pictureHint->move(at);
    m_pictureHint->raise();
}

void PlayerControlBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshLayout();
}

void PlayerControlBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshLayout();
}

// ---- player reports -----------------------------------------------------------------------

void PlayerControlBar::setStatus(PlayerStatus status)
{
    // Equal statuses are dropped, so statusChanged fires only on real changes.
    if (m_status == status)
        return;
    m_status = status;
    refreshLayout();
    emit statusChanged(status);
}

int PlayerControlBar::reloadCount() const
{
    return m_session ? m_session->reloadCount() : 0;
}

QString PlayerControlBar::failureText() const
{
    // The no-signal text is reported only while the status is error.
    return m_status == PlayerStatus::error ? m_nosignal->text() : QString();
}

void PlayerControlBar::onRecoveryState()
{
    const LiveRecovery *recovery = m_options.recovery;
    if (!recovery)
        return;
    switch (recovery->state()) {
    case LiveRecovery::State::failed:
        setStatus(PlayerStatus::error);
        break;
    case LiveRecovery::State::reconnecting:
        setStatus(PlayerStatus::buffering);
        break;
    case LiveRecovery::State::idle:
    case LiveRecovery::State::ended:
        setStatus(PlayerStatus::none);
        break;
    case LiveRecovery::State::opening:
    case LiveRecovery::State::playing:
        // Opening and playing count as buffering while the player buffers, otherwise as playing.
        setStatus(m_player && m_player->state().buffering ? PlayerStatus::buffering : PlayerStatus::playing);
        break;
    }
    // Called even when the status stayed the same, since the reconnect line's attempt count may
    // have changed.
    refreshLayout();
}

QString PlayerControlBar::reconnectText() const
{
    const LiveRecovery *recovery = m_options.recovery;
    // Empty unless reconnecting with at least one attempt: a second attempt gives "Reconnecting
    // (2)".
    if (!recovery || recovery->state() != LiveRecovery::State::reconnecting || recovery->attempts() < 1)
        return {};
    return UtilRepository::getText(QStringLiteral("reconnecting"), QStringLiteral("Reconnecting (%1)"))
        .arg(recovery->attempts());
}

void PlayerControlBar::setOtherSourceOffered(bool offered)
{
    if (m_otherSourceOffered == offered)
        return;
    m_otherSourceOffered = offered;
    refreshLayout();
}

void PlayerControlBar::onCompleted(bool completed)
{
    // A finished episode moves on to the next one unless looping; other kinds stay on their end.
    if (completed && m_options.kind == ContentsType::episod && !m_loop && m_options.onSkip)
        m_options.onSkip(true);
}

// ---- controls visibility and mouse --------------------------------------------------------

void PlayerControlBar::showControls()
{
    // Already shown or in picture mode: nothing happens and the timer is not restarted.
    if (m_pictureMode || m_controlsVisible)
        return;
    m_controlsVisible = true;
    // Moves while shown do not extend the time: the timer starts once per showing.
    m_hideTimer.start();
    refreshLayout();
    emit controlsVisibleChanged(true);
}

void PlayerControlBar::hideControls()
{
    // The timer stops even when the controls were already hidden.
    m_hideTimer.stop();
    if (!m_controlsVisible)
        return;
    m_controlsVisible = false;
    refreshLayout();
    emit controlsVisibleChanged(false);
}

void PlayerControlBar::mouseMoveEvent(QMouseEvent *event)
{
    showControls();
    QWidget::mouseMoveEvent(event);
}

void PlayerControlBar::mousePressEvent(QMouseEvent *event)
{
    // Any click in picture mode brings the normal window back.
    if (m_pictureMode) {
        setPictureMode(false);
        return;
    }
    // A click outside the open drawer only closes it; the event stays accepted.
    if (m_drawer->isOpen() && !m_drawer->geometry().contains(event->position().toPoint())) {
        closeSettings();
        return;
    }
    // Not taken: a click on a preview reaches the screen around it.
    event->ignore();
}

void PlayerControlBar::leaveEvent(QEvent *event)
{
    hideControls();
    QWidget::leaveEvent(event);
}

// ---- keyboard -----------------------------------------------------------------------------

bool PlayerControlBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses while the bar is visible and the keyboard is enabled.
    if (event->type() != QEvent::KeyPress || !isVisible() || !m_keyboardEnabled)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    // Keys aimed at other windows are left alone.
    if (!target || target->window() != window())
        return false;
    // A key travels from the focused widget up to the window; act on its first delivery only.
    QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : target->window();
    // With no focus widget the window is the first receiver; keys under an open DialogOverlay are
    // left to it.
    if (target != first || DialogOverlay::of(target))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Auto-repeats are skipped, so holding a key acts once.
    if (!key->isAutoRepeat())
        handleKeyboard(key->key(), key->modifiers());
    return false; // never consumed
}

void PlayerControlBar::handleKeyboard(int key, Qt::KeyboardModifiers modifiers)
{
    // A preview is too small for controls; its keys belong to the lists around it.
    if (m_compact || !m_player)
        return;
    // While a line edit has the focus, the letter keys R, F and L stay with the text.
    const bool typing = qobject_cast<QLineEdit *>(QApplication::focusWidget()) != nullptr;
    // Previous and next item: Page Up / Page Down, or Ctrl with the left and right arrows. A live
    // channel's keys stay with the channels screen (Up and Down change the channel there).
    const bool onDemand = m_options.kind != ContentsType::channel;
    // PageDown or Ctrl+Right goes to the next item, PageUp or Ctrl+Left to the previous one;
    // checked before the plain arrows, which seek.
    if (onDemand && m_options.onSkip &&
        (key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
         (modifiers.testFlag(Qt::ControlModifier) && (key == Qt::Key_Left || key == Qt::Key_Right)))) {
        m_options.onSkip(key == Qt::Key_PageDown || key == Qt::Key_Right);
        return;
    }
    switch (key) {
    case Qt::Key_Escape:
        // Escape does nothing in picture mode.
        if (!m_pictureMode)
            goBack();
        break;
    case Qt::Key_Space:
        m_player->playOrPause();
        break;
    case Qt::Key_Right:
    case Qt::Key_Left: {
        // A live channel kept on disk steps inside its buffer, never past the live edge.
        const double step = key == Qt::Key_Right ? kTimeShiftStep : -kTimeShiftStep;
        // stepTarget returns a negative value when the step does not apply; then the usual forward
        // or rewind seek is used.
        const double target = m_options.timeShift ? TimeShift::stepTarget(m_player->state(), step) : -1;
        if (target >= 0)
            m_player->seek(target);
        else if (key == Qt::Key_Right)
            PlayerRepository::seekForward(*m_player);
        else
            PlayerRepository::seekPreview(*m_player);
        break;
    }
    case Qt::Key_End:
        if (m_options.timeShift)
            m_player->seekToLive();
        break;
    case Qt::Key_R:
        if (m_options.timeShift && m_options.onRecord && !typing && !m_pictureMode)
            m_options.onRecord();
        break;
    case Qt::Key_Up:
        // The volume steps up only below 200 and down only above 0; the column is refreshed either
        // way.
        if (m_player->state().volume < 200)
            PlayerRepository::volumUp(*m_player);
        refreshVolume();
        break;
    case Qt::Key_Down:
        if (m_player->state().volume > 0)
            PlayerRepository::volumDown(*m_player);
        refreshVolume();
        break;
    case Qt::Key_F11:
    case Qt::Key_F:
        // The desktop's full-screen keys; F is a letter when a text field has the focus.
        if (!m_pictureMode && (key == Qt::Key_F11 || !typing))
            toggleFullScreen();
        break;
    case Qt::Key_L:
    case Qt::Key_Menu:
        // The episode or file strip.
        if (!m_pictureMode && !typing && m_options.onList)
            m_options.onList();
        break;
    default:
        break;
    }
}

void PlayerControlBar::setRecording(LiveRecording *recording)
{
    if (m_timeShiftBar)
        m_timeShiftBar->setRecording(recording);
}

// ---- leaving ------------------------------------------------------------------------------

void PlayerControlBar::goBack()
{
    // Channels leave at once; other kinds ask for confirmation first.
    if (m_options.kind == ContentsType::channel) {
        goBackAction();
        return;
    }
    // The QPointer keeps the callback from touching a bar destroyed while the dialog was open.
    QPointer<PlayerControlBar> self(this);
    Popups::showYesNoAlertDialog(
        this, UtilRepository::getText(QStringLiteral("stop_playback"), QStringLiteral("Stop Playback?")),
        UtilRepository::getText(QStringLiteral("playback_description"),
                                QStringLiteral("Click YES to exit the play. Click NO to cancel")),
        250, [self] {
            if (self)
                self->goBackAction();
        });
}

void PlayerControlBar::goBackAction()
{
    if (Platform::isFullScreen())
        Platform::setFullScreen(false);
    // Aspect 1 is the 4:3 size set by chooseAspect; leaving puts back the normal size, centred.
    if (m_aspect == 1) {
        Platform::setSize(QSize(kNormalWidth, kNormalHeight));
        Platform::center();
        m_aspect = 0;
    }
    // The rate goes back to 1 even without a player.
    if (m_player)
        m_player->setRate(1);
    m_rate = 1;
    if (m_options.onBack)
        m_options.onBack();
}

// ---- picture in picture -------------------------------------------------------------------

Platform::Corner PlayerControlBar::cornerFromNumber(int number)
{
    return PictureInPicture::cornerFromNumber(number);
}

int PlayerControlBar::cornerNumber(Platform::Corner corner)
{
    return PictureInPicture::cornerNumber(corner);
}

void PlayerControlBar::setPictureMode(bool on)
{
    // Entering hides the controls and closes the drawer before the window changes; leaving resets
    // m_aspect to 0 because leave restores the normal size.
    if (on == m_pictureMode)
        return;
    m_pictureMode = on;
    if (on) {
        hideControls();
        closeSettings();
        PictureInPicture::enter(m_pictureSize, m_pictureCorner);
    } else {
        PictureInPicture::leave(QSize(kNormalWidth, kNormalHeight));
        m_aspect = 0;
    }
    refreshLayout();
}

// ---- bottom bar actions -------------------------------------------------------------------

void PlayerControlBar::toggleLoop()
{
    // The mode is chosen from the old m_loop before it flips: not looping switches to loop.
    if (m_player)
        m_player->setPlaylistMode(m_loop ? PlaylistMode::none : PlaylistMode::loop);
    m_loop = !m_loop;
    refreshLoopButton();
}

void PlayerControlBar::toggleFullScreen()
{
    // Through the platform layer, which lifts the fixed size and brings back the normal window.
    Platform::setFullScreen(!Platform::isFullScreen());
    // Re-laid out because showsFullScreenBack reads the new full-screen state to pick the back
    // control.
    refreshLayout();
}

void PlayerControlBar::showSubtitleChooser()
{
    if (!m_player)
        return;
    QPointer<PlayerControlBar> self(this);
    TrackChooser::chooseSubtitle(this, *m_player, [self](const MediaTrack &track) {
        if (!self || !self->m_player)
            return;
        self->m_player->setSubtitleTrack(track);
        // The layout is refreshed after a subtitle choice; an audio choice does not refresh it.
        self->refreshLayout();
    });
}

void PlayerControlBar::showAudioChooser()
{
    if (!m_player)
        return;
    QPointer<PlayerControlBar> self(this);
    TrackChooser::chooseAudio(this, *m_player, [self](const MediaTrack &track) {
        if (self && self->m_player)
            self->m_player->setAudioTrack(track);
    });
}

// ---- settings drawer ----------------------------------------------------------------------

bool PlayerControlBar::isDrawerOpen() const
{
    return m_drawer && m_drawer->isOpen();
}

void PlayerControlBar::openSettings()
{
    // The drawer opens showing the current rate, corner number and aspect.
    m_drawer->setCurrent(m_rate, cornerNumber(m_pictureCorner), m_aspect);
    m_drawer->open();
}

void PlayerControlBar::closeSettings()
{
    if (m_drawer)
        m_drawer->close();
}

void PlayerControlBar::chooseRate(double rate)
{
    // The fuzzy compare skips setting the same rate again; the drawer closes either way.
    if (!qFuzzyCompare(rate, m_rate)) {
        m_rate = rate;
        if (m_player)
            m_player->setRate(rate);
    }
    closeSettings();
}

void PlayerControlBar::chooseCorner(int corner)
{
    // Only a different corner is stored, as its number, in the playback service.
    if (corner != cornerNumber(m_pictureCorner)) {
        m_pictureCorner = cornerFromNumber(corner);
        if (m_services.playback)
            m_services.playback->setPictureCorner(corner);
    }
    closeSettings();
}

void PlayerControlBar::chooseAspect(int aspect)
{
    if (aspect != m_aspect) {
        m_aspect = aspect;
        // Aspect 1 gives the 4:3 size; any other value gives the normal size, and the window is
        // centred after.
        Platform::setSize(aspect == 1 ? QSize(kFourThreeWidth, kFourThreeHeight) : QSize(kNormalWidth, kNormalHeight));
        Platform::center();
    }
    closeSettings();
}
