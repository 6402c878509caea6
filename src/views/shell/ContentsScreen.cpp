/*
 * Hosts an app bar above one body widget and swaps the body when the content kind or the list/grid
 * layout changes. The app bar's keyboard position is an index from 0 to 4 (Home, Live, Movies,
 * Series, search field) kept in m_focusedIndex. refreshAppBar paints the buttons from that index,
 * and moveFocus moves the real widget focus a moment later. Each body gets a copy of the screen's
 * services and calls back through QPointer-guarded callbacks, which set the per-kind "category
 * opened" flags, hide the bar for full screen, or go back. The one video player is made here,
 * handed to the live body, paused when another kind is shown or the screen leaves, and disposed
 * after the body is deleted.
 */
#include "views/shell/ContentsScreen.h"
#include "views/shell/GuideMaker.h"

#include "blocs/content/ContentBloc.h"
#include "blocs/episods/EpisodsBloc.h"
#include "player/PlaybackService.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/base/ScreenStack.h"
#include "views/player/ChannelPlayer.h"
#include "views/channels/ChannelsScreen.h"
#include "views/contents/ContentScreen.h"
#include "views/widgets/SearchView.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/BackBtn.h"
#include "views/widgets/TextBtn.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A thin vertical separator, placed after Home and after each kind button.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedSize(1, 24);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,150);"));
    return line;
}

int kindIndex(ContentsType kind)
{
    // Maps a kind to its app bar index: channel is 1, movie 2, series 3, and any other kind falls
    // to 1. Index 0 is Home and 4 is the search field.
    return kind == ContentsType::movie ? 2 : kind == ContentsType::series ? 3 : 1;
}

ContentsType kindAt(int index)
{
    // Inverse of kindIndex for indices 1 to 3; any other index, Home's 0 included, gives channel,
    // so callers pass only 1 to 3.
    return index == 2 ? ContentsType::movie : index == 3 ? ContentsType::series : ContentsType::channel;
}

} // namespace

// Delegates to the full constructor with Form::Normal.
ContentsScreen::ContentsScreen(ContentsType kind, Services services, QWidget *parent)
    : ContentsScreen(kind, std::move(services), Form::Normal, parent)
{
}

ContentsScreen::ContentsScreen(ContentsType kind, Services services, Form form, QWidget *parent)
    : QWidget(parent), m_contentType(kind), m_services(std::move(services)), m_form(form)
{
    setObjectName(QStringLiteral("contentsScreen"));
    // Any other kind, such as file or episod, is shown as live channels.
    if (m_contentType != ContentsType::movie && m_contentType != ContentsType::series)
        m_contentType = ContentsType::channel;
    // Grid mode is read from the settings only for the Normal form; FromSearch, or a screen
    // without settings, starts in list mode.
    m_isGridMode =
        form == Form::Normal && m_services.settings && m_services.settings->layout() == Settings::Layout::Grid;
    // The player must exist before buildBody, which hands it to the live body; with no playback
    // service a plain VideoPlayer is made.
    m_player = m_services.playback ? m_services.playback->makePlayer(this) : new VideoPlayer(this);
    // Without a given factory the live video area is a ChannelPlayer built from the same services,
    // so the live body always gets a factory.
    if (!m_services.makeVideo) {
        PlayerServices players;
        players.playback = m_services.playback;
        players.settings = m_services.settings;
        players.values = m_services.values;
        players.contentBloc = m_services.content;
        players.episodsBloc = m_services.episods;
        players.images = m_services.images;
        m_services.makeVideo = ChannelPlayer::liveFactory(std::move(players));
    }

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // buildBody connects the grid to m_backBtn, so the bar must be built first.
    buildAppBar();
    buildBody();
    // Focus starts on the current kind's button; for example, series gives index 3.
    m_focusedIndex = kindIndex(m_contentType);
    refreshAppBar();
    // Only the Normal form follows layout changes, so FromSearch stays in list mode.
    if (m_services.settings && form == Form::Normal)
        connect(m_services.settings.get(), &Settings::layoutChanged, this,
                [this](Settings::Layout layout) { applyLayout(layout == Settings::Layout::Grid); });
    // The widget focus is set only after the first layout, when the button is shown and can take
    // it.
    AfterFirstLayout::install(this, [this] {
        if (QWidget *target = focusTarget(kindIndex(m_contentType)))
            target->setFocus();
    });
}

ContentsScreen::~ContentsScreen()
{
    // The body goes first: its video view must release the player before the player goes.
    delete m_body;
    m_body = nullptr;
    disposePlayer();
}

void ContentsScreen::disposePlayer()
{
    // m_player is a QPointer, so it reads null once the player object has been destroyed; dispose
    // runs before the delete.
    if (m_player) {
        m_player->dispose();
        delete m_player;
    }
}

bool ContentsScreen::isCategoryOpened(ContentsType kind) const
{
    // Channel, and any other kind, reads the live flag.
    return kind == ContentsType::movie ? m_moviesOpened : kind == ContentsType::series ? m_seriesOpened : m_liveOpened;
}

ChannelsScreen *ContentsScreen::channelsScreen() const
{
    // Null while the body is a movie or series grid.
    return qobject_cast<ChannelsScreen *>(m_body);
}

TextBtn *ContentsScreen::kindButton(ContentsType kind) const
{
    // kindIndex gives 1 to 3, so the array slot is 0 to 2; any kind other than movie or series
    // gives the Live button.
    return m_kindBtns[size_t(kindIndex(kind) - 1)];
}

QWidget *ContentsScreen::focusTarget(int index) const
{
    // Any index outside 0 to 4, such as the initial -1, gives null, so callers test the result.
    switch (index) {
    case 0:
        return m_homeBtn;
    case 1:
    case 2:
    case 3:
        return m_kindBtns[size_t(index - 1)];
    case 4:
        return m_search ? m_search->field() : nullptr;
    default:
        return nullptr;
    }
}

void ContentsScreen::buildAppBar()
{
    // Called again by applyLayout, so each call makes a fresh bar and overwrites the members that
    // point into it.
    m_appBar = new QWidget(this);
    m_appBar->setFixedHeight(70);
    auto *row = new QHBoxLayout(m_appBar);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(15);
    // The Back button and its label exist only in grid mode. List mode leaves m_backBtn null,
    // which buildBody checks.
    if (m_isGridMode) {
        m_backBtn = new BackBtn(m_appBar);
        m_backBtn->setToolTip(QStringLiteral("Back"));
        connect(m_backBtn, &BackBtn::clicked, this, &ContentsScreen::back);
        row->addWidget(m_backBtn);
        auto *label = new QLabel(QStringLiteral("Back"), m_appBar);
        label->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
        row->addWidget(label);
    }
    m_homeBtn = new TextBtn(UtilRepository::getText(QStringLiteral("home"), QStringLiteral("Home")), m_appBar);
    m_homeBtn->setObjectName(QStringLiteral("appBarHome"));
    // Home leaves the screen outright, while Back first closes an opened category.
    connect(m_homeBtn, &TextBtn::clicked, this, &ContentsScreen::leave);
    connect(m_homeBtn, &TextBtn::hovered, this, [this] { moveFocus(0); });
    row->addWidget(m_homeBtn);
    row->addWidget(divider(m_appBar));
    const std::array<QString, 3> labels{
        UtilRepository::getText(QStringLiteral("live_tv"), QStringLiteral("Live")),
        UtilRepository::getText(QStringLiteral("movies"), QStringLiteral("Movies")),
        UtilRepository::getText(QStringLiteral("series"), QStringLiteral("Series")),
    };
    for (int i = 0; i < 3; ++i) {
        auto *button = new TextBtn(labels[size_t(i)], m_appBar);
        const int index = i + 1;
        // A click switches the body and then focuses that button; hovering only moves the focus.
        connect(button, &TextBtn::clicked, this, [this, index] {
            setContentType(kindAt(index));
            moveFocus(index);
        });
        connect(button, &TextBtn::hovered, this, [this, index] { moveFocus(index); });
        m_kindBtns[size_t(i)] = button;
        row->addWidget(button);
        row->addWidget(divider(m_appBar));
    }
    // Lets the four text buttons take keyboard focus by Tab and by click.
    for (QWidget *target : {static_cast<QWidget *>(m_homeBtn), static_cast<QWidget *>(m_kindBtns[0]),
                            static_cast<QWidget *>(m_kindBtns[1]), static_cast<QWidget *>(m_kindBtns[2])})
        target->setFocusPolicy(Qt::StrongFocus);
    // With a spacing of 15 the spacer is 25 pixels, and the layout's own spacing still sits on
    // each side of it.
    row->addSpacing(40 - row->spacing());
    // The search view starts on the current kind; setContentType keeps it in step through setKind.
    m_search = new SearchView(m_contentType, true, m_services.content, m_appBar);
    m_search->setFixedWidth(400);
    row->addWidget(m_search);
    row->addStretch(1);
    auto *logo = new QLabel(m_appBar);
    logo->setPixmap(AssetImages::scaledToWidth(QStringLiteral("logo.png"), 70, QColor(), devicePixelRatioF()));
    row->addWidget(logo);
    // Index 0 keeps the bar above the body even when the bar is rebuilt after the body exists.
    m_layout->insertWidget(0, m_appBar);
}

void ContentsScreen::applyLayout(bool gridMode)
{
    // The same mode rebuilds nothing, so repeated signals with an unchanged value do nothing.
    if (gridMode == m_isGridMode)
        return;
    // Categories open in grid mode only: the new layout starts from the categories.
    m_isGridMode = gridMode;
    m_liveOpened = m_moviesOpened = m_seriesOpened = false;
    // Read before the old bar is deleted, since the focused widget may be one of its buttons.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    // The app bar differs (Back only in grid mode) and the body is built for its layout.
    m_layout->removeWidget(m_appBar);
    // Deleting the bar destroys its children. The pointers that buildAppBar may not set again are
    // cleared here; m_homeBtn and m_kindBtns are overwritten by it.
    delete m_appBar;
    m_appBar = nullptr;
    m_backBtn = nullptr;
    m_search = nullptr;
    buildAppBar();
    // Replaces the old body with one built for the new mode and connects a grid to the new Back
    // button.
    buildBody();
    refreshAppBar();
    // Focus is restored only if it was inside this screen, so a rebuild does not pull focus from
    // elsewhere.
    if (hadFocus)
        moveFocus(m_focusedIndex);
}

void ContentsScreen::buildBody()
{
    // The old body is removed and deleted before the new one is made, so only one body exists at a
    // time.
    if (m_body) {
        m_layout->removeWidget(m_body);
        delete m_body;
        m_body = nullptr;
    }
    if (m_contentType == ContentsType::channel) {
        ChannelsScreen::Services services;
        services.content = m_services.content;
        services.settings = m_services.settings;
        services.history = m_services.history;
        services.pinGuard = m_services.pinGuard;
        services.images = m_services.images;
        services.makeVideo = m_services.makeVideo;
        services.openCatchUp = m_services.openCatchUp;
        services.openMultiview = m_services.openMultiview;
        // The guide factory copies the channel services set so far, so it must come after them.
        services.makeGuide = guideMaker(services);
        ChannelsScreen::Inputs inputs;
        // The live body uses the screen's player rather than its own.
        inputs.player = m_player;
        inputs.isCategoryOpened = m_liveOpened;
        inputs.isGridMode = m_isGridMode;
        // Each callback holds a QPointer, so a call that arrives after this screen is gone does
        // nothing.
        QPointer<ContentsScreen> self(this);
        inputs.onCategoryOpened = [self](bool opened) {
            if (self)
                self->setCategoryOpened(ContentsType::channel, opened);
        };
        inputs.onFullScreen = [self](bool full) {
            if (self)
                self->setHideAppBar(full);
        };
        inputs.onBack = [self] {
            if (self)
                self->back();
        };
        // A refresh only repaints this screen.
        inputs.onRefresh = [self] {
            if (self)
                self->update();
        };
        inputs.onChangePlaylist = [self] {
            if (self)
                self->openPlaylists();
        };
        m_body = new ChannelsScreen(std::move(services), std::move(inputs), this);
    } else {
        // Copied so the callbacks keep the kind this grid was built for after m_contentType
        // changes.
        const ContentsType kind = m_contentType;
        ContentScreen::Services services;
        services.content = m_services.content;
        services.settings = m_services.settings;
        services.pinGuard = m_services.pinGuard;
        services.values = m_services.values;
        services.images = m_services.images;
        // Null (widget tests): series then open without loading their episodes first.
        services.episods = m_services.episods;
        services.makeScreen = m_services.makeItemScreen;
        services.openSearch = m_services.openSearch;
        ContentScreen::Inputs inputs;
        inputs.gridMode = m_isGridMode;
        // The flag of each kind survives a kind switch. Going from Movies to Live and back reopens
        // the grid on its open category, unless applyLayout has cleared the flags.
        inputs.categoryOpened = isCategoryOpened(kind);
        QPointer<ContentsScreen> self(this);
        inputs.setCategoryOpened = [self, kind](bool opened) {
            if (self)
                self->setCategoryOpened(kind, opened);
        };
        inputs.onBack = [self] {
            if (self)
                self->back();
        };
        auto *grid = new ContentScreen(kind, std::move(services), std::move(inputs), this);
        // The grid's playlist request opens the playlist screen on the stack.
        connect(grid, &ContentScreen::changePlaylist, this, &ContentsScreen::openPlaylists);
        if (m_backBtn) {
            // The app bar's Back has already cleared the flag when this runs (it was connected
            // first); the grid then returns to its categories as well.
            QPointer<ContentScreen> body(grid);
            // The grid is the context object, so this connection ends when the grid is deleted;
            // the body pointer is checked as well.
            connect(m_backBtn, &BackBtn::clicked, grid, [self, body, kind] {
                if (self && body && !self->isCategoryOpened(kind))
                    body->setCategoryOpened(false);
            });
        }
        m_body = grid;
    }
    // Stretch 1 gives the body all the height below the fixed 70-pixel bar.
    m_layout->addWidget(m_body, 1);
}

void ContentsScreen::refreshAppBar()
{
    // The bar is hidden only while the live body is full screen.
    m_appBar->setVisible(!m_hideAppBar);
    m_homeBtn->setFocused(m_focusedIndex == 0);
    for (int i = 0; i < 3; ++i) {
        // Active marks the kind that is shown, and focused marks the keyboard position. They
        // differ when, for example, focus rests on Movies while Live is shown.
        m_kindBtns[size_t(i)]->setActive(kindAt(i + 1) == m_contentType);
        m_kindBtns[size_t(i)]->setFocused(m_focusedIndex == i + 1);
    }
}

void ContentsScreen::setContentType(ContentsType kind)
{
    // Pausing runs even when the kind is unchanged, so any movie or series click silences the live
    // preview, while a channel click leaves it playing.
    if (kind != ContentsType::channel && m_player)
        m_player->pause();
    // The same kind keeps the body and its state.
    if (kind == m_contentType)
        return;
    m_contentType = kind;
    m_search->setKind(kind);
    // A new body is never full screen, so the bar is shown again.
    m_hideAppBar = false;
    buildBody();
    refreshAppBar();
}

void ContentsScreen::moveFocus(int index)
{
    // The index and the painted state change at once; the widget focus follows 50 ms later.
    m_focusedIndex = index;
    refreshAppBar();
    QPointer<ContentsScreen> self(this);
    // The delay and the QPointer allow the screen to be deleted meanwhile. A hidden target, such
    // as one on a hidden bar, is skipped.
    QTimer::singleShot(50, this, [self, index] {
        if (!self)
            return;
        QWidget *target = self->focusTarget(index);
        if (target && target->isVisible())
            target->setFocus();
    });
}

void ContentsScreen::setCategoryOpened(ContentsType kind, bool opened)
{
    if (kind == ContentsType::movie)
        m_moviesOpened = opened;
    else if (kind == ContentsType::series)
        m_seriesOpened = opened;
    else
        m_liveOpened = opened;
    // Only repaints; no body is rebuilt.
    update();
}

void ContentsScreen::setHideAppBar(bool hide)
{
    m_hideAppBar = hide;
    refreshAppBar();
}

void ContentsScreen::back()
{
    // The first Back on an open category closes it and stays. A later Back, with nothing open,
    // leaves the screen.
    if (isCategoryOpened(m_contentType)) {
        setCategoryOpened(m_contentType, false);
        // The live body is told here; a grid body is told by its own handler on the Back button.
        if (auto *channels = channelsScreen())
            channels->setCategoryOpened(false);
        return;
    }
    leave();
}

void ContentsScreen::leave()
{
    // Only the first call goes on, so repeated Home or Back presses close once; hasLeft reports
    // this flag.
    if (!m_mayLeave)
        return;
    m_mayLeave = false;
    // A Normal screen clears the search and the live selection (-1) when it leaves; FromSearch
    // keeps them for the search screen it returns to.
    if (m_services.content && m_form == Form::Normal) {
        m_services.content->clearSearch(true);
        m_services.content->selectChannel(true, -1);
        m_services.content->clearSearch(true);
    }
    if (m_player)
        m_player->pause();
    // A close given by the host takes over. Otherwise the screen removes itself from the stack it
    // is on; with neither, nothing closes.
    if (m_services.close) {
        m_services.close(this);
    } else if (ScreenStack *stack = ScreenStack::of(this)) {
        stack->remove(this);
    }
}

void ContentsScreen::keyPressEvent(QKeyEvent *event)
{
    // Enter acts on the app bar's focused entry only when it comes from the app bar (or from no
    // focused widget): an Enter that the body already used (a channel opened full screen) must
    // not also switch the kind, which would delete the body inside its own key handling.
    QWidget *focus = QApplication::focusWidget();
    // A null focus or a null body counts as not coming from the body.
    const bool fromBody = focus && m_body && m_body->isAncestorOf(focus);
    if (!fromBody && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        switch (m_focusedIndex) {
        case 0:
            leave();
            break;
        case 1:
        case 2:
        case 3:
            setContentType(kindAt(m_focusedIndex));
            break;
        default:
            break;
        }
    }
    // Ignored in every case, so Qt also passes the key on to the parent widget.
    event->ignore();
}

bool ContentsScreen::focusNextPrevChild(bool next)
{
    // Tab walks Home, the three kinds and the search field, and wraps around. A focused widget
    // that is hidden or deleted (a list covered by the full-screen player, the player going back
    // to the preview) asks for the next widget the same way; that is no Tab, and the body places
    // the focus itself, so the app bar must not take it a moment later. While the app bar is
    // hidden there is nothing of it to walk either.
    QWidget *focus = QApplication::focusWidget();
    if (m_hideAppBar || (focus && !focus->isVisible()))
        return QWidget::focusNextPrevChild(next);
    // No focus yet (-1) counts as Home. For example, next from Series (3) gives 4, the search
    // field, and previous from Home gives (0 + 4) % 5 = 4, wrapping round.
    const int from = m_focusedIndex < 0 ? 0 : m_focusedIndex;
    moveFocus(next ? (from + 1) % 5 : (from + 4) % 5);
    // Returning true tells Qt the move was handled here.
    return true;
}

void ContentsScreen::openPlaylists()
{
    ScreenStack *stack = ScreenStack::of(this);
    // Without a stack or a factory nothing opens, and an open playlist screen blocks a second one.
    if (m_playlistsOpen || !stack || !m_services.makePlaylists)
        return;
    QWidget *screen = m_services.makePlaylists();
    if (!screen)
        return;
    // Set only once a screen exists and cleared by the pop handler, so a null screen never locks
    // the flag.
    m_playlistsOpen = true;
    QPointer<ContentsScreen> self(this);
    stack->push(screen, [self](const QVariant &) {
        if (self)
            self->m_playlistsOpen = false;
    });
}
