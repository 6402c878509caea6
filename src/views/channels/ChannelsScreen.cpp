/*
 * The live-TV screen: a stacked layout holds four pages (loading, no content, the three-column
 * main page and a full-screen video page), and build() chooses one each time the content
 * controller sends a state. build() runs the presenter over that state, fills the category and
 * channel models, then layoutPanels() sets visibility and stretch and refreshPreview() moves the
 * single video slot to where it belongs. Choices such as a channel, category or skip are sent to
 * the controller, whose next state calls build() again; the screen itself only keeps view flags
 * (grid mode, category opened or focused, full screen, player active). A zap to a channel outside
 * the shown category is carried across that round trip by a pending id and full-screen flags,
 * which the next build() consumes. Keys go first to the number overlay, then to the full-screen
 * Escape handling, then to handleKeyboard().
 */
#include "views/channels/ChannelsScreen.h"

#include "blocs/catalogue/CatalogueFilter.h"
#include "blocs/content/ContentBloc.h"
#include "player/VideoPlayer.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/base/GridNavigation.h"
#include "views/base/ScreenStack.h"
#include "views/channels/CatchUpScreen.h"
#include "views/channels/ChannelListModel.h"
#include "views/channels/ChannelPreviewPanel.h"
#include "views/platform/Platform.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/CategoryItem.h"
#include "views/widgets/CategoryListModel.h"
#include "views/widgets/ChannelNumberOverlay.h"
#include "views/widgets/KeyPassListView.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/PlaylistNoContentView.h"
#include "views/widgets/Popups.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QTimer>

#include <algorithm>
#include <numeric>

// ---- KeyPassListView ----------------------------------------------------------------------

// ---- ChannelsScreen -----------------------------------------------------------------------

namespace {

// Builds a bordered column; WA_StyledBackground lets the stylesheet paint on a plain QWidget, and
// the object-name selector keeps the white borders off its child widgets.
QWidget *panel(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("livePanel"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#livePanel { border-top: 2px solid white; border-right: 2px solid white; }"));
    return w;
}

} // namespace

// The presenter gets the settings, a category-title function and a function that returns the
// watched channel ids as a set; the history handle is captured by value, so that lambda does not
// read through this.
ChannelsScreen::ChannelsScreen(Services services, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_inputs(std::move(inputs)),
      m_presenter(
          m_services.settings, [](const CategoryModel &category) { return CategoryItem::title(category); },
          [history = m_services.history] {
              // With no history service the set is empty and no channel is marked watched.
              const QStringList ids = history ? history->watchedIds(ContentsType::channel) : QStringList();
              return QSet<QString>(ids.begin(), ids.end());
          })
{
    m_isGridMode = m_inputs.isGridMode;
    m_isCategoryOpened = m_inputs.isCategoryOpened;
    // Placeholders: m_noChannel is compared by pointer elsewhere (channel == m_noChannel), so it
    // must stay this one instance for the screen's life.
    m_selectedCategory = std::make_shared<CategoryModel>(CategoryModel{QStringLiteral("none"), QString()});
    m_noChannel = std::make_shared<ChannelModel>(ChannelModel{.id = QStringLiteral("none")});

    m_pages = new QStackedLayout(this);
    m_loadingPage = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->addWidget(new LoadingWidget(m_loadingPage), 0, Qt::AlignCenter);
    m_noContentPage = new PlaylistNoContentView(this);
    connect(static_cast<PlaylistNoContentView *>(m_noContentPage), &PlaylistNoContentView::changePlaylist, this,
            [this] {
                if (m_inputs.onChangePlaylist)
                    m_inputs.onChangePlaylist();
            });
    m_mainPage = new QWidget(this);
    m_fullPage = new QWidget(this);
    auto *fullLayout = new QVBoxLayout(m_fullPage);
    fullLayout->setContentsMargins(0, 0, 0, 0);
    // The first page added becomes current, so the loading page shows until build() chooses
    // another.
    for (QWidget *page : {m_loadingPage, m_noContentPage, m_mainPage, m_fullPage})
        m_pages->addWidget(page);

    // Categories and channels on the left (5 shares), the preview on the right (4 shares).
    auto *row = new QHBoxLayout(m_mainPage);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_categoryPanel = panel(m_mainPage);
    m_channelPanel = panel(m_mainPage);
    m_preview = new ChannelPreviewPanel(m_mainPage);
    // These list-mode weights (20:25:36) are set again, along with the grid weights, by every
    // layoutPanels() call.
    row->addWidget(m_categoryPanel, 20);
    row->addWidget(m_channelPanel, 25);
    row->addWidget(m_preview, 36);

    m_categoryModel = new CategoryListModel(this);
    m_categoryView = new KeyPassListView(m_categoryPanel);
    m_categoryView->setModel(m_categoryModel);
    m_categoryView->setItemDelegate(new CategoryItemDelegate(m_categoryView));
    auto *categoryLayout = new QVBoxLayout(m_categoryPanel);
    categoryLayout->addWidget(m_categoryView);
    // The row is checked and captured before CategoryItem::choose, which takes the pin guard and
    // may call back later; the QPointer keeps that late callback from touching a deleted screen.
    connect(m_categoryView, &QListView::clicked, this, [this](const QModelIndex &index) {
        const auto category = m_categoryModel->at(index.row());
        if (!category)
            return;
        const int position = index.row();
        QPointer<ChannelsScreen> self(this);
        CategoryItem::choose(this, m_services.pinGuard, *category, [self, position] {
            if (self)
                self->selectCategory(position);
        });
    });

    m_channelModel = new ChannelListModel(m_services.images, this);
    m_channelView = new KeyPassListView(m_channelPanel);
    m_channelView->setModel(m_channelModel);
    m_channelView->setItemDelegate(new ChannelItemDelegate(m_channelView));
    auto *channelLayout = new QVBoxLayout(m_channelPanel);
    channelLayout->setContentsMargins(0, 10, 0, 20);
    channelLayout->addWidget(m_channelView);
    // Clicks go through chooseChannelRow so adult channels still ask for the PIN.
    connect(m_channelView, &QListView::clicked, this,
            [this](const QModelIndex &index) { chooseChannelRow(index.row()); });

    connect(m_preview, &ChannelPreviewPanel::catchUpClicked, this, &ChannelsScreen::onCatchUp);
    connect(m_preview, &ChannelPreviewPanel::favoriteClicked, this, &ChannelsScreen::toggleFavorite);
    connect(m_preview, &ChannelPreviewPanel::multiviewClicked, this, &ChannelsScreen::onMultiview);

    // Four tile columns when the window fills the screen, three otherwise; build() and
    // resizeEvent() keep this current.
    m_gridColumns = Popups::isFullScreen(this) ? 4 : 3;
    m_preview->setSettings(m_services.settings);
    // Channel numbers count over the whole playlist, whatever the category shown.
    m_numberOverlay = m_services.numberTimer.start ? new ChannelNumberOverlay(m_services.numberTimer, this)
                                                   : new ChannelNumberOverlay(this);
    // The overlay reports an index into m_numberedChannels, the whole playlist, so a typed number
    // reaches a channel in any category; an out-of-range index does nothing.
    connect(m_numberOverlay, &ChannelNumberOverlay::chosen, this, [this](int, int index) {
        if (index >= 0 && index < m_numberedChannels.size())
            zapTo(m_numberedChannels[index]);
    });
    // Listening first and then building once from the current state fills the screen before the
    // first change arrives.
    if (m_services.content) {
        m_services.content->listen([this](const ContentState &state) { build(state); }, this);
        build(m_services.content->state());
    }
    if (m_services.settings) {
        // A new sort order or hidden-category list redraws the lists where they are.
        const auto rebuild = [this] {
            if (m_services.content)
                build(m_services.content->state());
        };
        connect(m_services.settings.get(), &Settings::channelSortChanged, this, rebuild);
        connect(m_services.settings.get(), &Settings::hiddenCategoriesChanged, this,
                [rebuild](Settings::Catalogue catalogue) {
                    // Hidden categories of the other catalogues do not touch this screen.
                    if (catalogue == Settings::Catalogue::Live)
                        rebuild();
                });
    }
    // Scrolling needs row geometry, which exists only after the first layout, so the initial
    // scroll and focus wait for it.
    AfterFirstLayout::install(this, [this] { afterFirstLayout(); });
}

ChannelsScreen::~ChannelsScreen() = default;

NormalBtn *ChannelsScreen::catchUpButton() const
{
    return m_preview->catchUpButton();
}

NormalBtn *ChannelsScreen::multiviewButton() const
{
    return m_preview->multiviewButton();
}

NormalBtn *ChannelsScreen::favoriteButton() const
{
    return m_preview->favoriteButton();
}

QList<QLabel *> ChannelsScreen::programRows() const
{
    return m_preview->programRows();
}

QWidget *ChannelsScreen::noContentView() const
{
    // Null unless the no-content page is the one showing.
    return m_pages->currentWidget() == m_noContentPage ? m_noContentPage : nullptr;
}

bool ChannelsScreen::isLoadingShown() const
{
    return m_pages->currentWidget() == m_loadingPage;
}

// Closing the category moves focus back to the categories; the rebuild redraws the panels for the
// new mode.
void ChannelsScreen::setCategoryOpened(bool opened)
{
    if (opened == m_isCategoryOpened)
        return;
    m_isCategoryOpened = opened;
    if (!opened)
        m_isCategoryFocused = true;
    if (m_services.content)
        build(m_services.content->state());
}

bool ChannelsScreen::isSelectedCategoryAdult() const
{
    // An adult category lets its channels open without a second PIN prompt (see chooseChannelRow).
    return m_selectedCategory && UtilRepository::isAdult(m_selectedCategory->title);
}

// ---- Building from the state --------------------------------------------------------------

CataloguePresenter::Query ChannelsScreen::query() const
{
    // The query carries the screen's view flags with the controller's category index, or -1
    // without a controller.
    CataloguePresenter::Query query;
    query.kind = ContentsType::channel;
    query.gridMode = m_isGridMode;
    query.categoryOpened = m_isCategoryOpened;
    query.categoryIndex = m_services.content ? m_services.content->state().selectedChannelCategoryIndex : -1;
    return query;
}

int ChannelsScreen::selectedChannelIndex() const
{
    return m_services.content ? m_services.content->state().selectedChannelIndex : -1;
}

// Falls back from the controller's choice to the default row, then to the placeholder, so it never
// returns null.
std::shared_ptr<ChannelModel> ChannelsScreen::selectedChannel() const
{
    if (m_services.content && m_services.content->state().selectedChannel)
        return m_services.content->state().selectedChannel;
    return m_defaultChannel ? m_defaultChannel : m_noChannel;
}

const ProgramList &ChannelsScreen::upcomingPrograms() const
{
    // A static empty list gives a reference that stays valid when there is no controller.
    static const ProgramList none;
    return m_services.content ? m_services.content->state().channelGuide : none;
}

int ChannelsScreen::programRequests() const
{
    return m_services.content ? m_services.content->guideRequests() : 0;
}

// Reads the grid flag and column count again, asks the presenter for the page, and on a filled
// page updates the lists, the default preview and the channel numbers before laying out.
void ChannelsScreen::build(const ContentState &state)
{
    m_isGridMode = m_inputs.isGridMode;
    m_gridColumns = Popups::isFullScreen(this) ? 4 : 3;
    const CataloguePresenter::Result shown = m_presenter.present(state, query());
    // Loading and empty pages return at once and leave the models and selection as they were.
    if (shown.page == CataloguePresenter::Page::Loading) {
        m_pages->setCurrentWidget(m_loadingPage);
        return;
    }
    if (shown.page == CataloguePresenter::Page::Empty) {
        m_pages->setCurrentWidget(m_noContentPage);
        return;
    }
    m_categories = shown.categories;
    m_selectedCategoryIndex = shown.categoryIndex;
    // Without a category from the presenter the previous category and channel list are kept.
    if (shown.category)
        m_selectedCategory = shown.category;
    if (shown.category) {
        // The whole list in its own order (the "All" category, no search, as listed) is the
        // catalogue's list itself, shared rather than copied.
        bool whole = shown.rows.size() == size_t(state.channels.size());
        for (size_t i = 0; whole && i < shown.rows.size(); ++i)
            whole = shown.rows[i] == int(i);
        if (whole) {
            m_channels = state.channels;
        } else {
            ChannelList channels;
            channels.reserve(qsizetype(shown.rows.size()));
            for (const int row : shown.rows)
                channels.append(state.channels[row]);
            // An equal list keeps the existing one rather than replacing it.
            if (!sameRecords(channels, m_channels))
                m_channels = std::move(channels);
        }
    }
    // Until a channel is chosen the default row is previewed, and the controller asks its guide.
    if (!state.selectedChannel && shown.defaultRow >= 0 && shown.defaultRow < m_channels.size()) {
        // Only while the state has no selection; once a channel is selected, the default row no
        // longer changes the preview.
        m_defaultChannel = m_channels[shown.defaultRow];
        if (m_services.content)
            m_services.content->previewChannel(m_defaultChannel);
    }

    // The index counted the channels of each category and numbered them when the catalogue
    // loaded; only the marks are counted here.
    const std::shared_ptr<const CatalogueIndex> index = shown.index;
    // Per-category counts come from the presenter's index, looked up by category id.
    m_categoryModel->setCategories(m_categories, state, ContentsType::channel,
                                   [&index](const QString &id) { return index->channelCategoryCounts.value(id); });
    m_channelModel->setChannels(m_channels);
    // Numbers are set again only when the whole playlist changes, not on category switches.
    if (!sameRecords(m_numberedChannels, state.channels)) {
        m_numberedChannels = state.channels;
        m_numberOverlay->setNumbers(index->channelNumbers);
    }
    // Layout comes before takePendingChannel, which may select a channel and so start another
    // build.
    layoutPanels();
    takePendingChannel();
    // A full-screen request from the guide waits until the state's selected channel has that id,
    // then enters once and is cleared.
    if (!m_fullScreenOnceSelected.isEmpty() && selectedChannel() && selectedChannel()->id == m_fullScreenOnceSelected) {
        m_fullScreenOnceSelected.clear();
        enterFullScreen();
    }
}

// Grid mode shows either the category tiles or the channels with the preview, with weights 1:5:4;
// list mode shows all three columns at 20:25:36.
void ChannelsScreen::layoutPanels()
{
    // In full screen the main page is hidden entirely and the video is moved onto the full page.
    if (m_isPlayerFullScreen) {
        m_pages->setCurrentWidget(m_fullPage);
        // A channel chosen over the whole screen (zapping) plays in the full-screen view.
        showVideo();
        return;
    }
    m_pages->setCurrentWidget(m_mainPage);
    const bool showCategories = !m_isGridMode || !m_isCategoryOpened;
    const bool showChannels = !m_isGridMode || m_isCategoryOpened;
    m_categoryPanel->setVisible(showCategories);
    m_channelPanel->setVisible(showChannels);
    m_preview->setVisible(showChannels);
    auto *row = static_cast<QHBoxLayout *>(m_mainPage->layout());
    row->setStretchFactor(m_categoryPanel, m_isGridMode ? 1 : 20);
    row->setStretchFactor(m_channelPanel, m_isGridMode ? 5 : 25);
    row->setStretchFactor(m_preview, m_isGridMode ? 4 : 36);
    m_categoryPanel->layout()->setContentsMargins(m_isGridMode ? 10 : 0, 10, m_isGridMode ? 10 : 0, 20);
    // A column count of 0 puts the category view back into a plain list.
    m_categoryView->setGridColumns(m_isGridMode ? m_gridColumns : 0, CategoryItem::kGridTileHeight + 20);
    // The focus mark is drawn only in list mode and only while the categories hold focus.
    m_categoryModel->setMarks(m_selectedCategoryIndex, !m_isGridMode && m_isCategoryFocused, m_isGridMode);
    m_channelModel->setSelectedRow(selectedChannelIndex());
    refreshPreview();
}

// The placeholder is passed on as null, so the panel shows nothing below the video and no video is
// started.
void ChannelsScreen::refreshPreview()
{
    const auto channel = selectedChannel();
    const bool none = channel == m_noChannel;
    m_preview->show(none ? nullptr : channel.get(), upcomingPrograms());
    if (!none)
        showVideo();
}

// Creates the video slot once and afterwards only moves it between the preview and the full page,
// changing its channel when the selection changes.
void ChannelsScreen::showVideo()
{
    if (!m_services.makeVideo)
        return;
    QWidget *host = m_isPlayerFullScreen ? m_fullPage : m_preview->videoHost();
    QPointer<ChannelsScreen> self(this);
    // Only in full screen does the slot's back action leave full screen; in the preview it does
    // nothing.
    const auto back = m_isPlayerFullScreen ? std::function<void()>([self] {
        if (self)
            self->exitFullScreen();
    })
                                           : std::function<void()>([] {});
    // Adding the slot to the other host's layout moves it there.
    if (m_slot && m_slot->parentWidget() != host) {
        // The view moves to the other place rather than being made anew: the player has one
        // drawing surface, and dropping it would end the stream and start it over.
        host->layout()->addWidget(m_slot);
        m_slot->setFullScreen(m_isPlayerFullScreen, back);
        m_slot->show();
    }
    if (m_slot) {
        // Compared by pointer: the slot changes channel only when the selected record is a
        // different object.
        if (m_slot->channel() != selectedChannel())
            m_slot->setChannel(selectedChannel(), m_isPlayerActive);
        return;
    }
    LiveVideoSlot::Args args;
    args.player = m_inputs.player;
    args.channel = selectedChannel();
    args.play = m_isPlayerActive;
    args.fullScreen = m_isPlayerFullScreen;
    args.onBack = back;
    args.onSkip = [self](bool next) {
        if (self)
            self->onSkip(next);
    };
    args.onRefresh = m_inputs.onRefresh;
    args.onPrevious = [self] {
        if (self)
            self->zapBack();
    };
    // If the factory returns null there is no video, and the next showVideo call tries again.
    m_slot = m_services.makeVideo(args, host);
    if (!m_slot)
        return;
    host->layout()->addWidget(m_slot);
    // Only the preview reports clicks.
    connect(m_slot, &LiveVideoSlot::activated, this, &ChannelsScreen::enterFullScreen);
}

// ---- Selection ----------------------------------------------------------------------------

void ChannelsScreen::selectChannel(int index)
{
    m_isCategoryFocused = false;
    if (index == selectedChannelIndex()) {
        enterFullScreen();
    } else if (index >= 0 && index < m_channels.size()) {
        // The controller's new state redraws the lists and the preview.
        if (m_services.content)
            m_services.content->selectChannel(false, index, m_channels[index]);
    }
    // Focus moves in either case, once the event loop has run.
    focusLater(false, index);
}

// Sends the category choice to the controller; a mouse choice in grid mode also opens the
// category, while keyboard moves only change the highlight.
void ChannelsScreen::selectCategory(int index, bool isKeyboard, bool willScroll)
{
    if (m_services.content)
        m_services.content->selectChannel(true, index);
    if (m_isGridMode && !isKeyboard) {
        m_isCategoryOpened = true;
        if (m_inputs.onCategoryOpened)
            m_inputs.onCategoryOpened(true);
    }
    m_isCategoryFocused = true;
    m_categoryModel->setMarks(index, !m_isGridMode, m_isGridMode);
    layoutPanels();
    QPointer<ChannelsScreen> self(this);
    // The 50 ms delay lets the new state redraw the lists before they are scrolled and focused; in
    // list mode the channel list goes back to its top.
    QTimer::singleShot(50, this, [self, index, willScroll] {
        if (!self)
            return;
        if (!self->m_isGridMode)
            self->scrollTo(self->m_channelView, 0, 100);
        if (willScroll)
            self->scrollTo(self->m_categoryView, index, 100);
        self->m_categoryView->setFocus();
        if (index >= 0 && index < self->m_categoryModel->rowCount())
            self->m_categoryView->setCurrentIndex(self->m_categoryModel->index(index));
    });
}

// The delay lets the lists update first; in full screen nothing is focused, so the keyboard stays
// with the video.
void ChannelsScreen::focusLater(bool categories, int index)
{
    QPointer<ChannelsScreen> self(this);
    QTimer::singleShot(50, this, [self, categories, index] {
        if (!self || self->m_isPlayerFullScreen)
            return;
        QListView *view = categories ? static_cast<QListView *>(self->m_categoryView) : self->m_channelView;
        view->setFocus();
        if (index >= 0 && index < view->model()->rowCount())
            view->setCurrentIndex(view->model()->index(index, 0));
    });
}

// visualRect is in viewport coordinates, so its top added to the scroll value puts the row at the
// top: value 300 with the row's top at 120 aims at 420, clamped to the bar's range.
void ChannelsScreen::scrollTo(QListView *view, int row, int durationMs)
{
    if (row < 0 || row >= view->model()->rowCount())
        return;
    const QRect target = view->visualRect(view->model()->index(row, 0));
    QScrollBar *bar = view->verticalScrollBar();
    const int goal = std::clamp(bar->value() + target.top(), bar->minimum(), bar->maximum());
    // The animation belongs to the view and deletes itself when it stops.
    auto *animation = new QPropertyAnimation(bar, "value", view);
    animation->setDuration(durationMs);
    animation->setEndValue(goal);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// An adult-titled channel asks for the PIN unless the open category is already adult; selection
// only happens after the lock alert calls back.
void ChannelsScreen::chooseChannelRow(int row)
{
    const auto channel = m_channelModel->at(row);
    if (!channel)
        return;
    if (!isSelectedCategoryAdult() && UtilRepository::isAdult(channel->title)) {
        QPointer<ChannelsScreen> self(this);
        Popups::showLockAlert(this, m_services.pinGuard, [self, row] {
            if (self)
                self->selectChannel(row);
        });
        return;
    }
    selectChannel(row);
}

// ---- Full screen, skip, catch-up, favourite -------------------------------------------------

void ChannelsScreen::enterFullScreen()
{
    if (m_isPlayerFullScreen || selectedChannel() == m_noChannel)
        return;
    // Clearing m_canLeave keeps an Escape during playback from leaving the screen through goBack.
    m_canLeave = false;
    m_isPlayerFullScreen = true;
    if (m_inputs.onFullScreen)
        m_inputs.onFullScreen(true);
    layoutPanels();
    showVideo();
    // The channel fills the screen, not just the window (once the preview's view is gone);
    // leaving the player brings the window back.
    Platform::setFullScreen(true);
    // The new view takes the keyboard at once (a hidden widget cannot), so the keys that zap and
    // leave reach this screen rather than whatever took the focus from the hidden lists.
    if (m_slot) {
        m_slot->show();
        m_slot->setFocus();
    }
}

// Puts the window back, shows the main page, and after short delays scrolls the lists and gives
// focus to the panel that had it.
void ChannelsScreen::exitFullScreen()
{
    if (!m_isPlayerFullScreen)
        return;
    m_canLeave = true;
    m_isPlayerFullScreen = false;
    Platform::setFullScreen(false);
    // The Escape that ended full screen is still on its way up to this screen and its host.
    m_leftFullScreenNow = true;
    if (m_inputs.onFullScreen)
        m_inputs.onFullScreen(false);
    layoutPanels();
    QPointer<ChannelsScreen> self(this);
    // A zero delay clears the flag on the next event-loop turn, so only the Escape already on its
    // way is skipped.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_leftFullScreenNow = false;
    });
    // A row past 8 is scrolled so that it sits three rows below the top: selected index 12 puts
    // row 9 at the top.
    QTimer::singleShot(20, this, [self] {
        if (!self)
            return;
        if (self->m_selectedCategoryIndex > 8)
            self->scrollTo(self->m_categoryView, self->m_selectedCategoryIndex - 3, 50);
        if (self->selectedChannelIndex() > 8)
            self->scrollTo(self->m_channelView, self->selectedChannelIndex() - 3, 50);
        QListView *view =
            self->m_isCategoryFocused ? static_cast<QListView *>(self->m_categoryView) : self->m_channelView;
        view->setFocus();
    });
    // The guide shown moves on to what is on now.
    if (m_services.content)
        m_services.content->refreshChannelGuide();
}

// Moves one channel within the shown list and stops at either end; the new channel is also
// recorded as watched.
void ChannelsScreen::onSkip(bool next)
{
    const int i = selectedChannelIndex();
    int target;
    if (next) {
        if (i + 1 >= m_channels.size())
            return;
        target = i + 1;
    } else {
        if (i <= 0)
            return;
        target = i - 1;
    }
    if (!m_services.content || target >= m_channels.size())
        return;
    m_services.content->selectChannel(false, target, m_channels[target]);
    m_services.content->watched(ContentsType::channel, m_channels[target]->id);
}

void ChannelsScreen::onCatchUp()
{
    const auto channel = selectedChannel();
    if (!m_services.openCatchUp || channel == m_noChannel)
        return;
    openCatchUpFor(channel);
}

// The paused preview keeps the selected channel even when catch-up opens for another one, as it
// does from the guide.
void ChannelsScreen::openCatchUpFor(const std::shared_ptr<ChannelModel> &channel)
{
    // The preview holds still under the catch-up page and plays again when the page goes.
    m_isPlayerActive = false;
    if (m_slot)
        m_slot->setChannel(selectedChannel(), false);
    QPointer<ChannelsScreen> self(this);
    // The callback restarts the preview on whatever channel is selected when the page closes.
    m_services.openCatchUp(channel, [self] {
        if (!self)
            return;
        self->m_isPlayerActive = true;
        if (self->m_slot)
            self->m_slot->setChannel(self->selectedChannel(), true);
    });
}

void ChannelsScreen::onMultiview()
{
    const auto channel = selectedChannel();
    // Not available from full screen.
    if (!m_services.openMultiview || channel == m_noChannel || m_isPlayerFullScreen)
        return;
    m_isPlayerActive = false;
    if (m_slot)
        m_slot->setChannel(channel, false);
    // The page's tiles count against the provider's connection limit: the hidden preview closes
    // its stream rather than holding one.
    if (m_inputs.player)
        m_inputs.player->stop();
    QPointer<ChannelsScreen> self(this);
    m_services.openMultiview(channel, [self] {
        if (!self)
            return;
        self->m_isPlayerActive = true;
        if (self->m_slot)
            self->m_slot->setChannel(self->selectedChannel(), true);
    });
}

// Sends the opposite of the current liked flag; the button follows the state the controller sends
// back.
void ChannelsScreen::toggleFavorite()
{
    const auto channel = selectedChannel();
    if (!m_services.content || channel == m_noChannel)
        return;
    m_services.content->liked(ContentsType::channel, channel->id, !channel->liked);
}

// ---- Numbers, the previous channel, the guide grid --------------------------------------------

void ChannelsScreen::showChannelAt(int index)
{
    if (index < 0 || index >= m_channels.size())
        return;
    if (index == selectedChannelIndex() && selectedChannel() == m_channels[index])
        return;
    m_isCategoryFocused = false;
    // The controller's new state redraws the lists and the preview, and plays it at full size.
    if (m_services.content)
        m_services.content->selectChannel(false, index, m_channels[index]);
    // Only channels reached in full screen, by number or from the guide, are recorded as watched.
    if (m_isPlayerFullScreen && m_services.content)
        m_services.content->watched(ContentsType::channel, m_channels[index]->id);
    if (!m_isPlayerFullScreen)
        focusLater(false, index);
}

// Returns true when the zap is done or is waiting for the "all" category to load, and false when
// the channel cannot be reached.
bool ChannelsScreen::zapTo(const std::shared_ptr<ChannelModel> &channel)
{
    if (!channel)
        return false;
    const auto sameId = [&channel](const std::shared_ptr<ChannelModel> &entry) {
        return entry && entry->id == channel->id;
    };
    // Matched by id, since the record may be a different object from the one in the shown list.
    const auto at = std::find_if(m_channels.cbegin(), m_channels.cend(), sameId);
    if (at != m_channels.cend()) {
        showChannelAt(int(at - m_channels.cbegin()));
        return true;
    }
    // Not in the category shown: the "all" list has every channel.
    const auto all = std::find_if(m_categories.cbegin(), m_categories.cend(), [](const auto &category) {
        return category && category->id == CategoryModel::allId;
    });
    if (all == m_categories.cend() || !m_services.content)
        return false;
    // The id waits in m_pendingChannelId until a build shows the "all" category.
    m_pendingChannelId = channel->id;
    m_services.content->selectChannel(true, int(all - m_categories.cbegin()));
    return true;
}

// Runs in each build but acts only once the "all" category is selected; the id is cleared even if
// no row matches, so a stale zap does not come back.
void ChannelsScreen::takePendingChannel()
{
    if (m_pendingChannelId.isEmpty() || !m_selectedCategory || m_selectedCategory->id != CategoryModel::allId)
        return;
    const QString id = m_pendingChannelId;
    m_pendingChannelId.clear();
    for (int i = 0; i < m_channels.size(); ++i) {
        if (m_channels[i] && m_channels[i]->id == id) {
            m_categoryModel->setMarks(m_selectedCategoryIndex, false, m_isGridMode);
            showChannelAt(i);
            break;
        }
    }
    // A full-screen request that came with the pending id becomes a once-only request, which
    // build() honours when the selection arrives.
    if (m_pendingFullScreen) {
        m_pendingFullScreen = false;
        m_fullScreenOnceSelected = id;
    }
}

// The slot remembers the previous channel; zapTo receives null when there is none and does
// nothing.
void ChannelsScreen::zapBack()
{
    if (m_slot)
        zapTo(m_slot->previousChannel());
}

// Opens at most one guide at a time, never from full screen, focused on the selected channel when
// there is one.
void ChannelsScreen::openGuide()
{
    ScreenStack *stack = ScreenStack::of(this);
    if (!stack || m_guide || m_isPlayerFullScreen)
        return;
    if (!m_services.makeGuide)
        return;
    QString focusId;
    if (const auto channel = selectedChannel(); channel && channel != m_noChannel)
        focusId = channel->id;
    QPointer<ChannelsScreen> self(this);
    QWidget *guide = m_services.makeGuide(
        focusId, [self](std::shared_ptr<ChannelModel> channel, std::shared_ptr<ProgramModel> program, bool catchUp) {
            if (self)
                self->playFromGuide(channel, program, catchUp);
        });
    if (!guide)
        return;
    // The preview holds still under the grid (as under the catch-up page).
    m_isPlayerActive = false;
    if (m_slot)
        m_slot->setChannel(selectedChannel(), false);
    m_guide = guide;
    // When the guide is popped, the preview plays again; without full screen the channel list
    // takes focus, defaulting to row 0.
    stack->push(guide, [self](const QVariant &) {
        if (!self)
            return;
        self->m_isPlayerActive = true;
        if (self->m_slot)
            self->m_slot->setChannel(self->selectedChannel(), true);
        if (!self->m_isPlayerFullScreen) {
            self->focusLater(false, std::max(self->selectedChannelIndex(), 0));
            return;
        }
        // The grid's Enter played a channel at full size: its view takes the keyboard back from
        // the screen the stack focuses, so digits and Backspace reach this screen.
        QTimer::singleShot(50, self, [self] {
            if (self && self->m_isPlayerFullScreen && self->m_slot)
                self->m_slot->setFocus();
        });
    });
}

// Catch-up replaces the guide with the catch-up page and asks it to open the programme by its
// start time; otherwise the channel is zapped to and full screen is entered now or later.
void ChannelsScreen::playFromGuide(const std::shared_ptr<ChannelModel> &channel,
                                   const std::shared_ptr<ProgramModel> &program, bool catchUp)
{
    QWidget *guide = m_guide;
    ScreenStack *stack = ScreenStack::of(this);
    if (catchUp && program && m_services.openCatchUp) {
        if (stack && guide)
            stack->remove(guide);
        openCatchUpFor(channel);
        if (auto *page = stack ? qobject_cast<CatchUpScreen *>(stack->top()) : nullptr)
            page->openWhenLoaded(program->startTimestamp.toLongLong());
        return;
    }
    // The new channel is chosen before the grid goes, so the preview never reopens the old one.
    m_isPlayerActive = true;
    const QString before = m_pendingChannelId;
    if (zapTo(channel)) {
        // Three cases: a newly set pending id means a category switch is under way, so full screen
        // waits for takePendingChannel; a channel already selected enters now; otherwise build()
        // enters when the selection arrives.
        if (!m_pendingChannelId.isEmpty() && m_pendingChannelId != before)
            m_pendingFullScreen = true;
        else if (selectedChannel() && selectedChannel()->id == channel->id)
            enterFullScreen();
        else
            m_fullScreenOnceSelected = channel->id;
    }
    // The guide is removed last, so its pop callback sees the new selection.
    if (stack && guide)
        stack->remove(guide);
}

// In grid mode an open category closes back to the tiles; otherwise the host's back action runs
// only when m_canLeave is set, and it is cleared so one Escape leaves only once.
void ChannelsScreen::goBack()
{
    if (m_isGridMode && m_isCategoryOpened) {
        m_isCategoryOpened = false;
        if (m_inputs.onCategoryOpened)
            m_inputs.onCategoryOpened(false);
        m_isCategoryFocused = true;
        m_canLeave = true;
        if (m_services.content)
            build(m_services.content->state());
        focusLater(true, m_selectedCategoryIndex);
        return;
    }
    if (m_canLeave) {
        m_canLeave = false;
        if (m_inputs.onBack)
            m_inputs.onBack();
    }
}

// Rows past 10 are scrolled so that the selected row sits three rows below the top; the category
// view takes focus on the selected category or on row 0.
void ChannelsScreen::afterFirstLayout()
{
    const ContentState state = m_services.content ? m_services.content->state() : ContentState{};
    if (state.selectedChannelIndex > 10)
        scrollTo(m_channelView, state.selectedChannelIndex - 3, 100);
    if (state.selectedChannelCategoryIndex > 10)
        scrollTo(m_categoryView, state.selectedChannelCategoryIndex - 3, 100);
    const int focusRow = state.selectedChannelCategoryIndex >= 0 ? state.selectedChannelCategoryIndex : 0;
    if (m_categoryModel->rowCount() > 0 && focusRow < m_categoryModel->rowCount()) {
        m_categoryView->setFocus();
        m_categoryView->setCurrentIndex(m_categoryModel->index(focusRow));
    }
}

// ---- Keyboard -----------------------------------------------------------------------------

bool ChannelsScreen::checkFocusExist() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == m_categoryView || focus == m_channelView || isAncestorOf(focus));
}

// Goes through CategoryItem::choose with the pin guard like a click, but as a keyboard move, so in
// grid mode the category does not open.
void ChannelsScreen::moveCategory(int target, bool isKeyboard)
{
    const auto category = m_categoryModel->at(target);
    if (!category)
        return;
    QPointer<ChannelsScreen> self(this);
    CategoryItem::choose(this, m_services.pinGuard, *category, [self, target, isKeyboard] {
        if (self)
            self->selectCategory(target, isKeyboard);
    });
}

void ChannelsScreen::handleKeyboard(int key)
{
    // A key of the user's own replaces what the guide grid asked for.
    m_fullScreenOnceSelected.clear();
    // In grid mode Up and Down step by the column count, moving one row of tiles.
    const int categoryCount = int(m_categories.size());
    const int channelCount = int(m_channels.size());
    const int step = m_isGridMode ? m_gridColumns : 1;
    // The categories take the arrows only when they hold focus and are visible, that is, not
    // behind an open grid category.
    const bool categoriesActive = m_isCategoryFocused && (!m_isGridMode || !m_isCategoryOpened);
    switch (key) {
    case Qt::Key_Escape:
        goBack();
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (categoriesActive) {
            // A negative target from GridNavigation means no move.
            if (const int target = GridNavigation::move(m_selectedCategoryIndex, categoryCount, step, key); target >= 0)
                moveCategory(target, true);
        } else if (const int target = GridNavigation::move(selectedChannelIndex(), channelCount, 1, key); target >= 0) {
            chooseChannelRow(target);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // In grid mode Left and Right move among the category tiles only while no category is
        // open.
        if (m_isGridMode) {
            if (m_isCategoryOpened)
                break;
            if (const int target = GridNavigation::move(m_selectedCategoryIndex, categoryCount, step, key); target >= 0)
                moveCategory(target, true);
        } else if (key == Qt::Key_Left && !m_isCategoryFocused) {
            selectCategory(std::max(m_selectedCategoryIndex, 0), true, true);
        } else if (key == Qt::Key_Right && m_isCategoryFocused) {
            selectChannel(std::max(selectedChannelIndex(), 0));
        }
        break;
    case Qt::Key_M:
        onMultiview();
        break;
    case Qt::Key_G:
        openGuide();
        break;
    case Qt::Key_Backspace:
        zapBack();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With focus outside the screen, Enter picks the highlighted category or channel again, or
        // row 0.
        if (!checkFocusExist()) {
            if (m_isCategoryFocused)
                selectCategory(std::max(m_selectedCategoryIndex, 0));
            else
                selectChannel(std::max(selectedChannelIndex(), 0));
            break;
        }
        // In grid mode Enter opens the highlighted category, moves focus to its channels and
        // rebuilds.
        if (m_isGridMode && !m_isCategoryOpened) {
            m_isCategoryOpened = true;
            if (m_inputs.onCategoryOpened)
                m_inputs.onCategoryOpened(true);
            m_isCategoryFocused = false;
            if (m_services.content)
                build(m_services.content->state());
            focusLater(false, std::max(selectedChannelIndex(), 0));
        } else if (!m_isCategoryFocused) {
            selectChannel(std::max(selectedChannelIndex(), 0));
        }
        break;
    default:
        break;
    }
}

// Ignoring the event at the end lets Qt pass the key on to the parent widget as well.
void ChannelsScreen::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // A channel number being typed takes the digits, and its Enter or Escape.
    if (m_numberOverlay->handleKey(key, event->modifiers())) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape && m_isPlayerFullScreen) {
        exitFullScreen();
    } else if (key == Qt::Key_Escape && m_leftFullScreenNow) {
        // The player's controls already turned this Escape into a return to the preview.
    } else {
        // In full screen the arrows still act on the panel that had focus: they zap channels.
        handleKeyboard(key);
    }
    event->ignore();
}

// Only a change in column count changes the grid, and only in grid mode; list mode picks up the
// new count when it next lays out.
void ChannelsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = Popups::isFullScreen(this) ? 4 : 3;
    if (columns != m_gridColumns) {
        m_gridColumns = columns;
        if (m_isGridMode)
            m_categoryView->setGridColumns(m_gridColumns, CategoryItem::kGridTileHeight + 20);
    }
}
