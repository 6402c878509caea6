#include "views/channels/ChannelsScreen.h"

#include "blocs/content/ContentBloc.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/util/UtilRepository.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/base/ViewServices.h"
#include "views/channels/ChannelListModel.h"
#include "views/contents/CategoryItem.h"
#include "views/contents/CategoryListModel.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/PlaylistNoContentView.h"
#include "views/widgets/Popups.h"

#include <QApplication>
#include <QDateTime>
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

KeyPassListView::KeyPassListView(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setSpacing(0);
    Popups::setScrollBehavior(this);
}

void KeyPassListView::setGridColumns(int columns, int rowHeight)
{
    m_columns = columns;
    m_rowHeight = rowHeight;
    if (columns > 0) {
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
    } else {
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setGridSize(QSize());
    }
    applyGrid();
}

void KeyPassListView::applyGrid()
{
    if (m_columns <= 0)
        return;
    const int width = std::max(1, viewport()->width() / m_columns);
    setGridSize(QSize(width, m_rowHeight));
}

void KeyPassListView::keyPressEvent(QKeyEvent *event)
{
    // The screen's key table moves the selection; the view itself moves nothing.
    event->ignore();
}

void KeyPassListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    applyGrid();
}

// ---- ChannelsScreen -----------------------------------------------------------------------

namespace {

QWidget *panel(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("livePanel"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#livePanel { border-top: 2px solid white; border-right: 2px solid white; }"));
    return w;
}

NormalBtn *makeButton(const QString &label, int width, QWidget *parent)
{
    NormalBtn::Options options;
    options.label = label;
    options.width = width;
    options.height = 45;
    options.fill = AppColors::kPurple;
    return new NormalBtn(options, parent);
}

QString favoriteLabel(bool liked)
{
    return liked ? ViewServices::getText(QStringLiteral("remove_favorites"), QStringLiteral("Remove from Favorite"))
                 : ViewServices::getText(QStringLiteral("add_to_favorite"), QStringLiteral("Add to Favorite"));
}

} // namespace

ChannelsScreen::ChannelsScreen(Services services, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_inputs(std::move(inputs))
{
    m_isGridMode = m_inputs.isGridMode;
    m_isCategoryOpened = m_inputs.isCategoryOpened;
    m_selectedCategory = std::make_shared<CategoryModel>(CategoryModel{QStringLiteral("none"), QString()});
    m_selectedChannel = std::make_shared<ChannelModel>(ChannelModel{.id = QStringLiteral("none")});

    m_pages = new QStackedLayout(this);
    m_loadingPage = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    loadingLayout->addWidget(new LoadingWidget(m_loadingPage), 0, Qt::AlignCenter);
    m_noContentPage = new PlaylistNoContentView(this);
    m_mainPage = new QWidget(this);
    m_fullPage = new QWidget(this);
    auto *fullLayout = new QVBoxLayout(m_fullPage);
    fullLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *page : {m_loadingPage, m_noContentPage, m_mainPage, m_fullPage})
        m_pages->addWidget(page);

    // Categories and channels on the left (5 shares), the preview on the right (4 shares).
    auto *row = new QHBoxLayout(m_mainPage);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_categoryPanel = panel(m_mainPage);
    m_channelPanel = panel(m_mainPage);
    m_previewColumn = new QWidget(m_mainPage);
    row->addWidget(m_categoryPanel, 20);
    row->addWidget(m_channelPanel, 25);
    row->addWidget(m_previewColumn, 36);

    m_categoryModel = new CategoryListModel(this);
    m_categoryView = new KeyPassListView(m_categoryPanel);
    m_categoryView->setModel(m_categoryModel);
    m_categoryView->setItemDelegate(new CategoryItemDelegate(m_categoryView));
    auto *categoryLayout = new QVBoxLayout(m_categoryPanel);
    categoryLayout->addWidget(m_categoryView);
    connect(m_categoryView, &QListView::clicked, this, [this](const QModelIndex &index) {
        const auto category = m_categoryModel->at(index.row());
        if (!category)
            return;
        const int position = index.row();
        QPointer<ChannelsScreen> self(this);
        CategoryItem::choose(this, *category, [self, position] {
            if (self)
                self->selectCategory(position);
        });
    });

    m_channelModel = new ChannelListModel(this);
    m_channelView = new KeyPassListView(m_channelPanel);
    m_channelView->setModel(m_channelModel);
    m_channelView->setItemDelegate(new ChannelItemDelegate(m_channelView));
    auto *channelLayout = new QVBoxLayout(m_channelPanel);
    channelLayout->setContentsMargins(0, 10, 0, 20);
    channelLayout->addWidget(m_channelView);
    connect(m_channelView, &QListView::clicked, this, [this](const QModelIndex &index) { chooseChannelRow(index.row()); });

    // Preview: the video in the upper half, title, guide and buttons below.
    auto *previewLayout = new QVBoxLayout(m_previewColumn);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    m_previewHost = new QWidget(m_previewColumn);
    auto *hostLayout = new QVBoxLayout(m_previewHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_infoPanel = new QWidget(m_previewColumn);
    previewLayout->addWidget(m_previewHost, 1);
    previewLayout->addWidget(m_infoPanel, 1);
    auto *info = new QVBoxLayout(m_infoPanel);
    info->setContentsMargins(20, 20, 20, 20);
    info->setSpacing(0);
    m_titleLabel = new QLabel(m_infoPanel);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setFont(AppFonts::textDarkTheme(AppFonts::Style::TitleLarge).font());
    m_titleLabel->setStyleSheet(QStringLiteral("color: white;"));
    info->addWidget(m_titleLabel);
    info->addSpacing(20);
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(m_infoPanel);
        label->setFont(AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(17).font());
        label->setStyleSheet(i == 0 ? QStringLiteral("color: #FFC107;") : QStringLiteral("color: white;"));
        label->setContentsMargins(0, 0, 0, 10);
        label->hide();
        info->addWidget(label);
        m_programRows.append(label);
    }
    info->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_catchUpBtn = makeButton(ViewServices::getText(QStringLiteral("catch_up"), QStringLiteral("Catch Up")), 120,
                              m_infoPanel);
    m_favoriteBtn = makeButton(favoriteLabel(false), 180, m_infoPanel);
    buttons->addWidget(m_catchUpBtn);
    buttons->addSpacing(20);
    buttons->addWidget(m_favoriteBtn);
    info->addLayout(buttons);
    connect(m_catchUpBtn, &NormalBtn::clicked, this, &ChannelsScreen::onCatchUp);
    connect(m_favoriteBtn, &NormalBtn::clicked, this, &ChannelsScreen::toggleFavorite);

    m_gridColumns = Popups::isFullScreen(this) ? 4 : 3;
    if (m_services.content) {
        m_services.content->listen([this](const ContentState &state) { build(state); }, this);
        build(m_services.content->state());
    }
    AfterFirstLayout::install(this, [this] { afterFirstLayout(); });
}

ChannelsScreen::~ChannelsScreen() = default;

QWidget *ChannelsScreen::noContentView() const
{
    return m_pages->currentWidget() == m_noContentPage ? m_noContentPage : nullptr;
}

bool ChannelsScreen::isLoadingShown() const
{
    return m_pages->currentWidget() == m_loadingPage;
}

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
    return m_selectedCategory && UtilRepository::isAdult(m_selectedCategory->title);
}

// ---- Building from the state --------------------------------------------------------------

void ChannelsScreen::build(const ContentState &state)
{
    if (state.status == ContentProcessStatus::LOADING) {
        m_pages->setCurrentWidget(m_loadingPage);
        return;
    }
    m_isGridMode = m_inputs.isGridMode;
    m_gridColumns = Popups::isFullScreen(this) ? 4 : 3;
    m_categories = state.channelCategories;
    m_selectedCategoryIndex = state.selectedChannelCategoryIndex;
    m_selectedChannelIndex = state.selectedChannelIndex;

    const QString search = state.searchTitle.toLower();
    if (m_isGridMode && !m_isCategoryOpened && !search.isEmpty()) {
        CategoryList kept;
        for (const auto &category : m_categories) {
            if (CategoryItem::title(*category).toLower().contains(search))
                kept.append(category);
        }
        m_categories = kept;
    }
    if (m_categories.isEmpty()) {
        m_pages->setCurrentWidget(m_noContentPage);
        return;
    }
    const QStringList locked =
        m_services.storage ? m_services.storage->getLockedCategories(QStringLiteral("channel")) : QStringList();
    if (!locked.isEmpty()) {
        const QSet<QString> lockedIds(locked.begin(), locked.end());
        m_categories.removeIf([&lockedIds](const auto &category) { return lockedIds.contains(category->id); });
    }
    if (!m_categories.isEmpty()) {
        const int i = m_selectedCategoryIndex;
        if (i == -1)
            m_selectedCategory = m_categories.size() >= 2 ? m_categories[1] : m_categories[0];
        else if (i < 0 || i >= m_categories.size())
            m_selectedCategory = m_categories[0];
        else
            m_selectedCategory = m_categories[i];
    }

    refilterChannels(state);
    if (!m_channels.isEmpty() && m_isFirstBuild) {
        const int i = m_selectedChannelIndex;
        m_selectedChannel = i >= 0 && i < m_channels.size() ? m_channels[i] : m_channels[0];
        getPrograms();
    }
    m_isFirstBuild = false;

    m_categoryModel->setCategories(m_categories, state, ContentsType::channel);
    m_channelModel->setChannels(m_channels);
    layoutPanels();
}

void ChannelsScreen::refilterChannels(const ContentState &state)
{
    const QString search = state.searchTitle.toLower();
    const bool searching = !m_isGridMode || (m_isCategoryOpened && !search.isEmpty());
    const QString sort = m_services.storage ? m_services.storage->getCoreData(StorageKeys::sortChannelType) : QString();
    const QString &categoryId = m_selectedCategory->id;
    const bool pseudo = categoryId == CategoryModel::recentId || categoryId == CategoryModel::favoritesId;

    // Only the selection moved: the shown list stays as it is.
    if (!pseudo && m_filterKey.valid && sameRecords(m_filterKey.source, state.channels) &&
        m_filterKey.categoryId == categoryId && m_filterKey.search == (searching ? search : QString()) &&
        m_filterKey.sort == sort)
        return;

    const ChannelList &all = state.channels;
    if (!sameRecords(m_titleSource, all)) {
        m_titleSource = all;
        m_lowerTitles.clear();
        m_lowerTitles.reserve(all.size());
        for (const auto &channel : all)
            m_lowerTitles.push_back(channel->title.toLower());
    }

    QSet<QString> watched;
    if (categoryId == CategoryModel::recentId && m_services.storage) {
        const QStringList ids = m_services.storage->getWatchedContents(QStringLiteral("channel"));
        watched = QSet<QString>(ids.begin(), ids.end());
    }
    std::vector<int> kept;
    kept.reserve(all.size());
    for (int i = 0; i < all.size(); ++i) {
        const ChannelModel &channel = *all[i];
        bool keep;
        if (categoryId == CategoryModel::allId)
            keep = true;
        else if (categoryId == CategoryModel::recentId)
            keep = watched.contains(channel.id);
        else if (categoryId == CategoryModel::favoritesId)
            keep = channel.liked;
        else
            keep = channel.categoryId == categoryId;
        if (keep && searching && !search.isEmpty())
            keep = m_lowerTitles[i].contains(search);
        if (keep)
            kept.push_back(i);
    }
    if (sort == QLatin1String("a-z") || sort == QLatin1String("z-a")) {
        const bool ascending = sort == QLatin1String("a-z");
        std::stable_sort(kept.begin(), kept.end(), [this, ascending](int a, int b) {
            const int c = QString::compare(m_lowerTitles[a], m_lowerTitles[b]);
            return ascending ? c < 0 : c > 0;
        });
    }
    ChannelList shown;
    shown.reserve(qsizetype(kept.size()));
    for (int i : kept)
        shown.append(all[i]);
    m_channels = shown;
    m_filterKey = {all, categoryId, searching ? search : QString(), sort, true};
}

void ChannelsScreen::layoutPanels()
{
    if (m_isPlayerFullScreen) {
        m_pages->setCurrentWidget(m_fullPage);
        return;
    }
    m_pages->setCurrentWidget(m_mainPage);
    const bool showCategories = !m_isGridMode || !m_isCategoryOpened;
    const bool showChannels = !m_isGridMode || m_isCategoryOpened;
    m_categoryPanel->setVisible(showCategories);
    m_channelPanel->setVisible(showChannels);
    m_previewColumn->setVisible(showChannels);
    auto *row = static_cast<QHBoxLayout *>(m_mainPage->layout());
    row->setStretchFactor(m_categoryPanel, m_isGridMode ? 1 : 20);
    row->setStretchFactor(m_channelPanel, m_isGridMode ? 5 : 25);
    row->setStretchFactor(m_previewColumn, m_isGridMode ? 4 : 36);
    m_categoryPanel->layout()->setContentsMargins(m_isGridMode ? 10 : 0, 10, m_isGridMode ? 10 : 0, 20);
    m_categoryView->setGridColumns(m_isGridMode ? m_gridColumns : 0, CategoryItem::kGridTileHeight + 20);
    m_categoryModel->setMarks(m_selectedCategoryIndex, !m_isGridMode && m_isCategoryFocused, m_isGridMode);
    m_channelModel->setSelectedRow(m_selectedChannelIndex);
    refreshPreview();
}

void ChannelsScreen::refreshPreview()
{
    const bool none = !m_selectedChannel || m_selectedChannel->id == QLatin1String("none");
    m_previewHost->setVisible(!none);
    m_infoPanel->setVisible(!none);
    if (none)
        return;
    showVideo();
    m_titleLabel->setText(m_selectedChannel->title);
    const int lines = m_upcomingPrograms.isEmpty() ? 6 : 2;
    m_titleLabel->setMaximumHeight(QFontMetrics(m_titleLabel->font()).lineSpacing() * lines);
    refreshGuide();
    const QString label = favoriteLabel(m_selectedChannel->liked);
    if (m_favoriteBtn->label() != label) {
        auto *fresh = makeButton(label, 180, m_infoPanel);
        m_favoriteBtn->parentWidget()->layout();
        if (auto *buttons = qobject_cast<QHBoxLayout *>(m_catchUpBtn->parentWidget()->layout()->itemAt(
                m_catchUpBtn->parentWidget()->layout()->count() - 1)
                                                             ->layout()))
            buttons->replaceWidget(m_favoriteBtn, fresh);
        m_favoriteBtn->deleteLater();
        m_favoriteBtn = fresh;
        connect(m_favoriteBtn, &NormalBtn::clicked, this, &ChannelsScreen::toggleFavorite);
    }
}

void ChannelsScreen::refreshGuide()
{
    const QString format = ViewServices::instance().timeFormat();
    for (int i = 0; i < m_programRows.size(); ++i) {
        QLabel *row = m_programRows[i];
        if (i >= m_upcomingPrograms.size()) {
            row->hide();
            continue;
        }
        const ProgramModel &program = *m_upcomingPrograms[i];
        const auto time = [&format](const QString &stamp) {
            return QDateTime::fromSecsSinceEpoch(stamp.toLongLong()).toString(format);
        };
        const QString text = time(program.startTimestamp) + QStringLiteral(" - ") + time(program.stopTimestamp) +
                             QStringLiteral("    ") + UtilRepository::decodeBase64(program.title);
        row->setText(QFontMetrics(row->font()).elidedText(text, Qt::ElideRight, std::max(100, m_infoPanel->width() - 40)));
        row->show();
    }
}

void ChannelsScreen::showVideo()
{
    if (!m_services.makeVideo)
        return;
    QWidget *host = m_isPlayerFullScreen ? m_fullPage : m_previewHost;
    if (m_slot && m_slot->parentWidget() != host) {
        // One view per player: the old one goes before the other place makes its own.
        delete m_slot;
        m_slot = nullptr;
    }
    if (m_slot) {
        if (m_slot->channel() != m_selectedChannel)
            m_slot->setChannel(m_selectedChannel, m_isPlayerActive);
        return;
    }
    LiveVideoSlot::Args args;
    args.player = m_inputs.player;
    args.channel = m_selectedChannel;
    args.play = m_isPlayerActive;
    args.fullScreen = m_isPlayerFullScreen;
    QPointer<ChannelsScreen> self(this);
    args.onBack = m_isPlayerFullScreen ? std::function<void()>([self] {
        if (self)
            self->exitFullScreen();
    })
                                       : std::function<void()>([] {});
    args.onSkip = [self](bool next) {
        if (self)
            self->onSkip(next);
    };
    args.onRefresh = m_inputs.onRefresh;
    m_slot = m_services.makeVideo(args, host);
    if (!m_slot)
        return;
    host->layout()->addWidget(m_slot);
    if (!m_isPlayerFullScreen)
        connect(m_slot, &LiveVideoSlot::activated, this, &ChannelsScreen::enterFullScreen);
}

// ---- Selection ----------------------------------------------------------------------------

void ChannelsScreen::selectChannel(int index)
{
    m_isCategoryFocused = false;
    if (index == m_selectedChannelIndex) {
        enterFullScreen();
    } else if (index >= 0 && index < m_channels.size()) {
        if (m_services.content)
            m_services.content->selectChannel(false, index);
        m_selectedChannel = m_channels[index];
        m_upcomingPrograms.clear();
        m_isProgramsRequested = false;
        getPrograms();
        m_selectedChannelIndex = index; // the state confirms it shortly
        layoutPanels();
    }
    focusLater(false, index);
}

void ChannelsScreen::selectCategory(int index, bool isKeyboard, bool willScroll)
{
    if (m_services.content)
        m_services.content->selectChannel(true, index);
    if (m_isGridMode && !isKeyboard) {
        m_isCategoryOpened = true;
        if (m_inputs.onCategoryOpened)
            m_inputs.onCategoryOpened(true);
    }
    m_upcomingPrograms.clear();
    m_isProgramsRequested = false;
    m_isCategoryFocused = true;
    m_categoryModel->setMarks(index, !m_isGridMode, m_isGridMode);
    layoutPanels();
    QPointer<ChannelsScreen> self(this);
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

void ChannelsScreen::scrollTo(QListView *view, int row, int durationMs)
{
    if (row < 0 || row >= view->model()->rowCount())
        return;
    const QRect target = view->visualRect(view->model()->index(row, 0));
    QScrollBar *bar = view->verticalScrollBar();
    const int goal = std::clamp(bar->value() + target.top(), bar->minimum(), bar->maximum());
    auto *animation = new QPropertyAnimation(bar, "value", view);
    animation->setDuration(durationMs);
    animation->setEndValue(goal);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ChannelsScreen::chooseChannelRow(int row)
{
    const auto channel = m_channelModel->at(row);
    if (!channel)
        return;
    if (!isSelectedCategoryAdult() && UtilRepository::isAdult(channel->title)) {
        QPointer<ChannelsScreen> self(this);
        Popups::showLockAlert(this, [self, row] {
            if (self)
                self->selectChannel(row);
        });
        return;
    }
    selectChannel(row);
}

QCoro::Task<> ChannelsScreen::getPrograms()
{
    if (m_isProgramsRequested || !m_services.catalogue || !m_selectedChannel ||
        m_selectedChannel->id == QLatin1String("none"))
        co_return;
    QPointer<ChannelsScreen> self(this);
    const std::shared_ptr<ChannelModel> channel = m_selectedChannel;
    const std::shared_ptr<ContentRepository> catalogue = m_services.catalogue;
    ++m_programRequests;
    const ProgramTable table = co_await catalogue->getPrograms(channel->id);
    // The user may have moved on while the guide was on its way: it then belongs to nobody.
    if (!self || self->m_selectedChannel != channel)
        co_return;
    if (table.programs && table.currentProgram) {
        const ProgramList &guide = *table.programs;
        qsizetype i = -1;
        for (qsizetype k = 0; k < guide.size(); ++k) {
            if (guide[k] == table.currentProgram || guide[k]->id == table.currentProgram->id) {
                i = k;
                break;
            }
        }
        if (i >= 0) {
            self->m_currentProgram = guide[i];
            channel->programs = guide.mid(i);
            self->m_upcomingPrograms = guide.mid(i, 4);
        }
    }
    self->m_isProgramsRequested = true;
    self->refreshPreview();
}

// ---- Full screen, skip, catch-up, favourite -------------------------------------------------

void ChannelsScreen::enterFullScreen()
{
    if (m_isPlayerFullScreen || !m_selectedChannel || m_selectedChannel->id == QLatin1String("none"))
        return;
    m_canLeave = false;
    m_isPlayerFullScreen = true;
    if (m_inputs.onFullScreen)
        m_inputs.onFullScreen(true);
    layoutPanels();
    showVideo();
    // The new view takes the keyboard at once (a hidden widget cannot), so the keys that zap and
    // leave reach this screen rather than whatever took the focus from the hidden lists.
    if (m_slot) {
        m_slot->show();
        m_slot->setFocus();
    }
}

void ChannelsScreen::exitFullScreen()
{
    if (!m_isPlayerFullScreen)
        return;
    m_canLeave = true;
    m_isPlayerFullScreen = false;
    // The Escape that ended full screen is still on its way up to this screen and its host.
    m_leftFullScreenNow = true;
    if (m_inputs.onFullScreen)
        m_inputs.onFullScreen(false);
    layoutPanels();
    QPointer<ChannelsScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_leftFullScreenNow = false;
    });
    QTimer::singleShot(20, this, [self] {
        if (!self)
            return;
        if (self->m_selectedCategoryIndex > 8)
            self->scrollTo(self->m_categoryView, self->m_selectedCategoryIndex - 3, 50);
        if (self->m_selectedChannelIndex > 8)
            self->scrollTo(self->m_channelView, self->m_selectedChannelIndex - 3, 50);
        QListView *view = self->m_isCategoryFocused ? static_cast<QListView *>(self->m_categoryView)
                                                    : self->m_channelView;
        view->setFocus();
    });
    if (m_selectedChannel && !m_selectedChannel->programs.isEmpty()) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const ProgramList &guide = m_selectedChannel->programs;
        for (qsizetype i = 0; i < guide.size(); ++i) {
            const qint64 start = guide[i]->startTimestamp.toLongLong();
            const qint64 stop = guide[i]->stopTimestamp.toLongLong();
            if (start < now && now < stop) {
                m_currentProgram = guide[i];
                m_upcomingPrograms = guide.mid(i, 4);
                refreshPreview();
                break;
            }
        }
    }
}

void ChannelsScreen::onSkip(bool next)
{
    const int i = m_services.content ? m_services.content->state().selectedChannelIndex : m_selectedChannelIndex;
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
    if (m_services.content)
        m_services.content->selectChannel(false, target);
    m_selectedChannel = m_channels[target];
    m_selectedChannelIndex = target;
    m_upcomingPrograms.clear();
    m_isProgramsRequested = false;
    layoutPanels();
    getPrograms();
    if (m_services.content)
        m_services.content->watched(ContentsType::channel, m_selectedChannel->id);
}

void ChannelsScreen::onCatchUp()
{
    if (!m_services.openCatchUp || !m_selectedChannel || m_selectedChannel->id == QLatin1String("none"))
        return;
    m_isPlayerActive = false;
    if (m_slot)
        m_slot->setChannel(m_selectedChannel, false);
    QPointer<ChannelsScreen> self(this);
    m_services.openCatchUp(m_selectedChannel, [self] {
        if (!self)
            return;
        self->m_isPlayerActive = true;
        if (self->m_slot)
            self->m_slot->setChannel(self->m_selectedChannel, true);
    });
}

void ChannelsScreen::toggleFavorite()
{
    if (!m_services.content || !m_selectedChannel || m_selectedChannel->id == QLatin1String("none"))
        return;
    m_services.content->liked(ContentsType::channel, m_selectedChannel->id, !m_selectedChannel->liked);
}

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

void ChannelsScreen::moveCategory(int target, bool isKeyboard)
{
    const auto category = m_categoryModel->at(target);
    if (!category)
        return;
    QPointer<ChannelsScreen> self(this);
    CategoryItem::choose(this, *category, [self, target, isKeyboard] {
        if (self)
            self->selectCategory(target, isKeyboard);
    });
}

void ChannelsScreen::moveChannel(int target)
{
    chooseChannelRow(target);
}

void ChannelsScreen::handleKeyboard(int key)
{
    const int categoryCount = int(m_categories.size());
    const int channelCount = int(m_channels.size());
    const int step = m_isGridMode ? m_gridColumns : 1;
    const bool categoriesActive = m_isCategoryFocused && (!m_isGridMode || !m_isCategoryOpened);
    switch (key) {
    case Qt::Key_Escape:
        goBack();
        break;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int sign = key == Qt::Key_Down ? 1 : -1;
        if (categoriesActive) {
            const int target = m_selectedCategoryIndex < 0 ? 0 : m_selectedCategoryIndex + sign * step;
            if (target >= 0 && target < categoryCount)
                moveCategory(target, true);
        } else {
            const int target = m_selectedChannelIndex < 0 ? 0 : m_selectedChannelIndex + sign;
            if (target >= 0 && target < channelCount)
                moveChannel(target);
        }
        break;
    }
    case Qt::Key_Left:
        if (m_isGridMode) {
            if (m_isCategoryOpened)
                break;
            const int target = m_selectedCategoryIndex < 0 ? 0 : m_selectedCategoryIndex - 1;
            if (target >= 0)
                moveCategory(target, true);
        } else if (!m_isCategoryFocused) {
            selectCategory(std::max(m_selectedCategoryIndex, 0), true, true);
        }
        break;
    case Qt::Key_Right:
        if (m_isGridMode) {
            if (m_isCategoryOpened)
                break;
            const int target = m_selectedCategoryIndex < 0 ? 0 : m_selectedCategoryIndex + 1;
            if (target < categoryCount)
                moveCategory(target, true);
        } else if (m_isCategoryFocused) {
            selectChannel(std::max(m_selectedChannelIndex, 0));
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!checkFocusExist()) {
            if (m_isCategoryFocused)
                selectCategory(std::max(m_selectedCategoryIndex, 0));
            else
                selectChannel(std::max(m_selectedChannelIndex, 0));
            break;
        }
        if (m_isGridMode && !m_isCategoryOpened) {
            m_isCategoryOpened = true;
            if (m_inputs.onCategoryOpened)
                m_inputs.onCategoryOpened(true);
            m_isCategoryFocused = false;
            if (m_services.content)
                build(m_services.content->state());
            focusLater(false, std::max(m_selectedChannelIndex, 0));
        } else if (!m_isCategoryFocused) {
            selectChannel(std::max(m_selectedChannelIndex, 0));
        }
        break;
    default:
        break;
    }
}

void ChannelsScreen::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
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
