/*
 * Shows one catalogue, movies or series, through a stacked layout that switches between a loading
 * page, a no-content page and a main page with a category panel beside an item grid. Every content
 * state change, and every hidden-category change for this catalogue, calls redraw. redraw asks the
 * CataloguePresenter for the page, categories and item rows that match the current query and
 * pushes them into both models. Keys and clicks go through selectCategory and selectItem, which
 * update the selection, repaint, and move focus and scrolling after kFocusDelayMs. In grid mode
 * only one panel shows, chosen by m_categoryOpened, and m_canNavigate blocks a second open or back
 * until the screen pushed on top returns.
 */
#include "views/contents/ContentScreen.h"

#include "blocs/content/ContentBloc.h"
#include "blocs/episods/EpisodsBloc.h"
#include "core/AppValues.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/base/FocusDelay.h"
#include "views/base/GridNavigation.h"
#include "views/base/ScreenStack.h"
#include "views/contents/ContentGridView.h"
#include "views/contents/ContentItemDelegate.h"
#include "views/contents/ContentItemModel.h"
#include "views/contents/OrderByBtn.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/CategoryItem.h"
#include "views/widgets/CategoryListModel.h"
#include "views/widgets/ContentItem.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/PlaylistNoContentView.h"
#include "views/widgets/Popups.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Duration of every animated scroll back to the top.
constexpr int kGridScrollMs = 300;

// A magnifier for the header's Search button.
QIcon searchIcon()
{
    // 20 by 20 matches the icon size headerButton sets.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(2, 2, 11, 11));
    painter.drawLine(QPointF(12, 12), QPointF(18, 18));
    return QIcon(pixmap);
}

QPushButton *headerButton(const QIcon &icon, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(icon, text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // NoFocus keeps keyboard focus on the grids, so arrow keys keep reaching this screen.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(20, 20));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; padding: 6px 10px;"
                       " text-align: left; background: transparent; }"
                       "QPushButton:hover { background: rgba(255,255,255,40); border-radius: 4px; }"));
    button->setFont(AppFonts::textDarkTheme(AppFonts::Style::TitleSmall).withSize(16).font());
    return button;
}

} // namespace

ContentScreen::ContentScreen(ContentsType kind, Services services, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_contentType(kind), m_services(std::move(services)), m_inputs(std::move(inputs)),
      m_gridMode(m_inputs.gridMode), m_categoryOpened(m_inputs.categoryOpened),
      m_presenter(m_services.settings, [](const CategoryModel &category) { return CategoryItem::title(category); })
{
    setFocusPolicy(Qt::StrongFocus);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_loading = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(new LoadingWidget(m_loading), 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);

    auto *noContent = new PlaylistNoContentView(this);
    connect(noContent, &PlaylistNoContentView::changePlaylist, this, &ContentScreen::changePlaylist);
    m_noContent = noContent;
    m_stack->addWidget(m_noContent);

    m_main = new QWidget(this);
    auto *row = new QHBoxLayout(m_main);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_categoryPanel = buildCategoryPanel();
    m_itemPanel = buildItemPanel();
    row->addWidget(m_categoryPanel, 1);
    row->addWidget(m_itemPanel, 3);
    m_stack->addWidget(m_main);

    // Without a content service nothing is listened to and redraw returns early, so the stack
    // stays on the loading page, the first one added.
    if (m_services.content) {
        m_services.content->listen([this](const ContentState &) { redraw(); }, this);
        if (m_services.settings)
            connect(m_services.settings.get(), &Settings::hiddenCategoriesChanged, this,
                    [this](Settings::Catalogue catalogue) {
                        // Hidden-category changes for the other catalogue are ignored.
                        if (catalogue == this->catalogue())
                            redraw();
                    });
    }
    redraw();
    enableAfterFirstLayout(this);
}

ContentScreen::~ContentScreen() = default;

QWidget *ContentScreen::buildCategoryPanel()
{
    // m_main exists before this runs, so the panel can be parented to it.
    auto *panel = new QFrame(m_main);
    panel->setObjectName(QStringLiteral("categoryPanel"));
    panel->setStyleSheet(
        QStringLiteral("#categoryPanel { border-top: 2px solid white; border-right: 2px solid white; }"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 2, 2, 0);
    column->setSpacing(0);

    // The header with the kind picture and the back and search buttons exists only in list mode;
    // m_kindPicture stays null in grid mode.
    if (!m_gridMode) {
        m_header = new QWidget(panel);
        auto *header = new QVBoxLayout(m_header);
        header->setContentsMargins(10, 10, 10, 10);
        m_kindPicture = new QLabel(m_header);
        m_kindPicture->setAlignment(Qt::AlignCenter);
        header->addWidget(m_kindPicture, 0, Qt::AlignHCenter);
        auto *buttons = new QHBoxLayout;
        auto *backButton =
            headerButton(QIcon(AssetImages::pixmap(QStringLiteral("back_icon.png"))),
                         UtilRepository::getText(QStringLiteral("back"), QStringLiteral("Back")), m_header);
        backButton->setObjectName(QStringLiteral("headerBack"));
        connect(backButton, &QPushButton::clicked, this, &ContentScreen::back);
        auto *searchButton = headerButton(
            searchIcon(), UtilRepository::getText(QStringLiteral("search"), QStringLiteral("Search")), m_header);
        searchButton->setObjectName(QStringLiteral("headerSearch"));
        connect(searchButton, &QPushButton::clicked, this, [this] {
            if (m_services.openSearch)
                m_services.openSearch();
        });
        buttons->addWidget(backButton);
        buttons->addStretch(1);
        buttons->addWidget(searchButton);
        header->addLayout(buttons);
        column->addWidget(m_header);
    }

    // In grid mode the categories wrap into a grid; otherwise they form a single column.
    m_categoryView = new ContentGridView(m_gridMode, panel);
    m_categoryView->setObjectName(QStringLiteral("categoryView"));
    m_categoryModel = new CategoryListModel(this);
    m_categoryView->setModel(m_categoryModel);
    m_categoryView->setItemDelegate(new CategoryItemDelegate(m_categoryView));
    // The delegate draws the hovered row larger and lighter.
    m_categoryView->viewport()->setAttribute(Qt::WA_Hover);
    column->addWidget(m_categoryView, 1);
    // A resize of either view recomputes both cell sizes.
    connect(m_categoryView, &ContentGridView::viewportResized, this, &ContentScreen::updateCells);

    connect(m_categoryView, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const auto category = m_categoryModel->at(index.row());
        if (!category)
            return;
        const int row = index.row();
        // The choice goes through the pin guard; the category is selected only in the callback,
        // with the row taken at click time and a QPointer so a closed screen is not touched.
        CategoryItem::choose(this, m_services.pinGuard, *category, [self = QPointer<ContentScreen>(this), row] {
            if (self)
                self->selectCategory(row);
        });
    });
    return panel;
}

QWidget *ContentScreen::buildItemPanel()
{
    auto *panel = new QFrame(m_main);
    panel->setObjectName(QStringLiteral("itemPanel"));
    panel->setStyleSheet(QStringLiteral("#itemPanel { border-top: 2px solid white; }"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 2, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget(panel);
    bar->setFixedHeight(50);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 20, 0);
    // The order button reports the chosen mode to setOrderMode, which redraws and scrolls to the
    // top.
    m_orderBy = new OrderByBtn([this](int mode) { setOrderMode(mode); }, bar);
    barRow->addWidget(m_orderBy, 0, Qt::AlignVCenter);
    barRow->addStretch(1);
    m_itemHeader = new QLabel(bar);
    m_itemHeader->setObjectName(QStringLiteral("itemHeader"));
    m_itemHeader->setFont(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(20).font());
    m_itemHeader->setStyleSheet(QStringLiteral("color: white;"));
    barRow->addWidget(m_itemHeader);
    column->addWidget(bar);
    column->addSpacing(20);

    // The item grid always wraps, in both modes.
    m_itemView = new ContentGridView(true, panel);
    m_itemView->setObjectName(QStringLiteral("itemView"));
    m_itemModel = new ContentItemModel(this);
    m_itemDelegate = new ContentItemDelegate(m_itemView, m_services.images);
    m_itemView->setModel(m_itemModel);
    m_itemView->setItemDelegate(m_itemDelegate);
    column->addWidget(m_itemView, 1);
    connect(m_itemView, &ContentGridView::viewportResized, this, &ContentScreen::updateCells);

    connect(m_itemView, &QAbstractItemView::entered, this, [this](const QModelIndex &index) {
        // Hover selects the item without scrolling it into view; hovering the item already
        // selected and focused does nothing.
        if (index.row() != m_selectedItemIndex || !m_focusOnItems)
            selectItem(index.row(), false);
    });
    connect(m_itemView, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { openItem(index.row()); });
    return panel;
}

int ContentScreen::itemColumns() const
{
    // Column counts per mode and look; the same counts drive keyboard moves in keyPressEvent.
    if (m_gridMode)
        return m_tall ? 9 : 7;
    return m_tall ? 7 : 6;
}

bool ContentScreen::isIndexReady() const
{
    if (!m_services.content)
        return false;
    const ContentState &state = m_services.content->state();
    // The index is used only when it was built for the current state.
    return state.index && state.index->isFor(state);
}

QWidget *ContentScreen::currentView() const
{
    return m_stack->currentWidget();
}

void ContentScreen::updateCells()
{
    // Full screen selects the tall look.
    m_tall = Popups::isFullScreen(this);
    const int scrollbar = m_itemView->verticalScrollBar()->sizeHint().width();
    // Room for the scroll bar is always kept, plus one pixel; e.g. a 1000 px view with a 15 px bar
    // leaves 984, which 7 columns turn into 140-wide cells.
    const int usable = std::max(1, m_itemView->width() - scrollbar - 1);
    const int cellWidth = std::max(40, usable / itemColumns());
    // Height follows width; a 140-wide cell gives 140 / 0.72 ≈ 194.4, truncated to 194, plus 20,
    // so 214.
    const int cellHeight = int(cellWidth / 0.72) + 20;
    ContentItem::Look look;
    look.tall = m_tall;
    look.pictureHeight = m_tall ? 170 : (m_gridMode ? 160 : 130);
    // The delegate is touched only on a real change, since setCell can empty the poster cache.
    if (m_itemDelegate->cell() != QSize(cellWidth, cellHeight) || m_itemDelegate->look().tall != look.tall ||
        m_itemDelegate->look().pictureHeight != look.pictureHeight) {
        m_itemDelegate->setCell(QSize(cellWidth, cellHeight), look);
        // Lays the items out again with the new size hint.
        m_itemView->doItemsLayout();
    }

    if (m_gridMode) {
        // Tiles of the category grid: the columns share the width; 20 between tiles. A wrapping
        // list keeps room for its scroll bar whether or not it shows.
        const int categoryWidth = std::max(1, m_categoryView->width() - scrollbar - 1);
        // Cell height is the tile height plus 20 px of spacing.
        const QSize cell(std::max(40, categoryWidth / categoryColumns()), CategoryItem::kGridTileHeight + 20);
        if (m_categoryView->gridSize() != cell)
            m_categoryView->setGridSize(cell);
    }
    // Only list mode has the kind picture.
    if (m_kindPicture) {
        const QString file =
            m_contentType == ContentsType::movie ? QStringLiteral("movie_icon.png") : QStringLiteral("icon_series.png");
        const QPixmap picture = AssetImages::pixmap(file);
        if (!picture.isNull())
            m_kindPicture->setPixmap(picture.scaledToHeight(100, Qt::SmoothTransformation));
    }
}

Settings::Catalogue ContentScreen::catalogue() const
{
    return m_contentType == ContentsType::series ? Settings::Catalogue::Series : Settings::Catalogue::Movies;
}

void ContentScreen::redraw()
{
    const bool wasTall = m_tall;
    m_tall = Popups::isFullScreen(this);
    // A full-screen change alters the look, so cell sizes are recomputed before the models are
    // filled.
    if (wasTall != m_tall)
        updateCells();
    if (!m_services.content)
        return;
    const ContentState &state = m_services.content->state();
    CataloguePresenter::Query query;
    query.kind = m_contentType;
    query.gridMode = m_gridMode;
    query.categoryOpened = m_categoryOpened;
    query.categoryIndex = m_selectedCategoryIndex;
    query.categoryId = m_selectedCategoryId;
    query.orderMode = m_orderMode;
    // Loading and Empty pages return before either model is touched, so the models keep their last
    // rows.
    CataloguePresenter::Result shown = m_presenter.present(state, query);
    if (shown.page == CataloguePresenter::Page::Loading) {
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    if (shown.page == CataloguePresenter::Page::Empty) {
        m_stack->setCurrentWidget(m_noContent);
        return;
    }
    // The presenter may correct the category index; the corrected value is stored back.
    m_selectedCategoryIndex = shown.categoryIndex;
    m_selectedCategory = shown.category;
    // The index counted the source categories when the catalogue loaded; only the marks are
    // counted here.
    const auto &grid = m_contentType == ContentsType::series ? shown.index->series : shown.index->movies;
    // Category counts come from the index built for the state; only the marks are counted by the
    // model.
    m_categoryModel->setCategories(shown.categories, state, m_contentType,
                                   [&grid](const QString &id) { return grid->categoryCount(id); });
    // The count is read before the rows are moved into the model.
    const int count = int(shown.rows.size());
    m_itemModel->setRows(m_contentType == ContentsType::series ? state.series : state.movies, std::move(shown.rows));
    // The header reads, e.g., Drama(12), or just (12) when no category is selected.
    m_itemHeader->setText((m_selectedCategory ? CategoryItem::title(*m_selectedCategory) : QString()) +
                          QStringLiteral("(%1)").arg(count));

    // Grid mode shows exactly one panel, the categories until one is opened; list mode shows both.
    m_categoryPanel->setVisible(!m_gridMode || !m_categoryOpened);
    m_itemPanel->setVisible(!m_gridMode || m_categoryOpened);
    m_stack->setCurrentWidget(m_main);
    refreshMarks();
}

void ContentScreen::refreshMarks()
{
    // The category row is highlighted only in list mode while focus is on the categories.
    m_categoryModel->setMarks(m_selectedCategoryIndex, !m_gridMode && !m_focusOnItems, m_gridMode);
    m_itemModel->setFocusedRow(m_selectedItemIndex);
}

void ContentScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The views get their new sizes when the layout runs; size the cells after that.
    QTimer::singleShot(0, this, [this] {
        updateCells();
        redraw();
    });
}

void ContentScreen::focusCurrent()
{
    // Falls back to the other view when the preferred one is hidden, and to the screen itself when
    // both are.
    ContentGridView *target = m_focusOnItems ? m_itemView : m_categoryView;
    if (!target->isVisible())
        target = m_focusOnItems ? m_categoryView : m_itemView;
    if (target->isVisible())
        target->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void ContentScreen::focusLater(bool scrollItemsToTop)
{
    // Runs after the focus delay; the selected category is scrolled into view only when focus is
    // on the categories.
    QTimer::singleShot(kFocusDelayMs, this, [this, scrollItemsToTop] {
        if (scrollItemsToTop)
            m_itemView->scrollToTopAnimated(kGridScrollMs);
        if (!m_focusOnItems && m_selectedCategoryIndex >= 0 && m_selectedCategoryIndex < m_categoryModel->rowCount())
            m_categoryView->scrollTo(m_categoryModel->index(m_selectedCategoryIndex));
        focusCurrent();
    });
}

void ContentScreen::selectCategory(int index, bool fromKeyboard, bool resetItem)
{
    // In grid mode a mouse choice opens the category; a keyboard move only selects it.
    if (m_gridMode && !fromKeyboard) {
        m_categoryOpened = true;
        if (m_inputs.setCategoryOpened)
            m_inputs.setCategoryOpened(true);
    }
    m_selectedCategoryIndex = index;
    const auto chosen = m_categoryModel->at(index);
    m_selectedCategoryId = chosen ? chosen->id : QString();
    if (resetItem)
        m_selectedItemIndex = -1;
    m_focusOnItems = false;
    redraw();
    // The item grid scrolls back to the top only in list mode when the item selection was reset.
    focusLater(!m_gridMode && resetItem);
}

void ContentScreen::selectItem(int index, bool scrollIntoView)
{
    m_selectedItemIndex = index;
    m_focusOnItems = true;
    // Only focus marks change here, so the models are repainted without a full redraw.
    refreshMarks();
    QTimer::singleShot(kFocusDelayMs, this, [this, index, scrollIntoView] {
        if (scrollIntoView && index >= 0 && index < m_itemModel->rowCount())
            m_itemView->scrollTo(m_itemModel->index(index));
        focusCurrent();
    });
}

void ContentScreen::openItem(int index)
{
    const auto item = m_itemModel->at(index);
    if (!item)
        return;
    // The item asks for the PIN only when its category is not adult itself.
    const bool categoryAdult = m_selectedCategory && UtilRepository::isAdult(m_selectedCategory->title);
    if (!categoryAdult && UtilRepository::isAdult(item->title)) {
        Popups::showLockAlert(this, m_services.pinGuard, [self = QPointer<ContentScreen>(this), item] {
            if (self)
                self->goToDetail(item);
        });
        return;
    }
    goToDetail(item);
}

void ContentScreen::goToDetail(const std::shared_ptr<ContentModel> &item)
{
    // Blocks double opening; re-enabled when the pushed screen returns or when no screen could be
    // made.
    if (!m_canNavigate)
        return;
    m_canNavigate = false;
    // A series from an M3U playlist loads its episodes first and opens its screen after the focus
    // delay.
    if (m_contentType == ContentsType::series && m_services.values && m_services.values->isM3uPlaylist &&
        m_services.episods) {
        m_services.episods->loadEpisods(item, QJsonObject());
        QTimer::singleShot(kFocusDelayMs, this, [this, item] { showOpened(item); });
        return;
    }
    showOpened(item);
}

void ContentScreen::showOpened(const std::shared_ptr<ContentModel> &item)
{
    // A movie opened from the continue-watching category goes straight to the player.
    const bool player = m_contentType == ContentsType::movie && m_selectedCategory &&
                        m_selectedCategory->id == CategoryModel::continueWatchingId;
    QWidget *screen = m_services.makeScreen ? m_services.makeScreen(m_contentType, item, player) : nullptr;
    ScreenStack *stack = ScreenStack::of(this);
    if (!screen || !stack) {
        // Deleting a null pointer does nothing, so this also covers a missing factory.
        delete screen;
        m_canNavigate = true;
        return;
    }
    stack->push(screen, [self = QPointer<ContentScreen>(this)](const QVariant &) {
        if (!self)
            return;
        self->m_canNavigate = true;
        self->redraw(); // marks may have changed meanwhile
    });
}

void ContentScreen::back()
{
    if (!m_canNavigate)
        return;
    // In grid mode with a category open, back closes the category instead of leaving the screen.
    if (m_gridMode && m_categoryOpened) {
        m_categoryOpened = false;
        if (m_inputs.setCategoryOpened)
            m_inputs.setCategoryOpened(false);
        m_focusOnItems = false;
        redraw();
        focusLater(false);
        return;
    }
    // Leaving: m_canNavigate stays false, so further back or open calls are ignored.
    m_canNavigate = false;
    if (m_inputs.onBack)
        m_inputs.onBack();
}

void ContentScreen::setOrderMode(int mode)
{
    m_orderMode = mode;
    redraw();
    // The new order starts from the top of the grid.
    m_itemView->scrollToTopAnimated(kGridScrollMs);
}

void ContentScreen::setContentType(ContentsType kind)
{
    if (kind == m_contentType)
        return;
    m_contentType = kind;
    // Selection indices belong to the old catalogue and are reset.
    m_selectedCategoryIndex = -1;
    m_selectedCategoryId.clear();
    m_selectedItemIndex = -1;
    if (!m_gridMode) {
        // In grid mode nothing is scrolled here.
        m_categoryView->scrollToTopAnimated(kGridScrollMs);
        m_itemView->scrollToTopAnimated(kGridScrollMs);
    }
    updateCells();
    redraw();
}

void ContentScreen::setCategoryOpened(bool opened)
{
    if (opened == m_categoryOpened)
        return;
    m_categoryOpened = opened;
    if (!opened)
        m_focusOnItems = false;
    redraw();
}

void ContentScreen::afterFirstLayout()
{
    updateCells();
    redraw();
    const int count = m_categoryModel->rowCount();
    if (count == 0)
        return;
    // Starts from the category index saved in the state, falling back to the first row when it is
    // out of range.
    int row = m_services.content ? m_services.content->state().selectedChannelCategoryIndex : -1;
    if (row < 0 || row >= count)
        row = 0;
    m_categoryView->setCurrentIndex(m_categoryModel->index(row));
    focusCurrent();
}

void ContentScreen::moveToCategory(int index)
{
    const auto category = m_categoryModel->at(index);
    if (!category)
        return;
    // An adult category asks for the PIN before the selection moves.
    if (UtilRepository::isAdult(category->title)) {
        Popups::showLockAlert(this, m_services.pinGuard, [self = QPointer<ContentScreen>(this), index] {
            if (self)
                self->selectCategory(index, true);
        });
        return;
    }
    selectCategory(index, true);
}

void ContentScreen::moveToItem(int index)
{
    const auto item = m_itemModel->at(index);
    if (!item)
        return;
    const bool categoryAdult = m_selectedCategory && UtilRepository::isAdult(m_selectedCategory->title);
    if (!categoryAdult && UtilRepository::isAdult(item->title)) {
        Popups::showLockAlert(this, m_services.pinGuard, [self = QPointer<ContentScreen>(this), index] {
            if (self)
                self->selectItem(index);
        });
        return;
    }
    selectItem(index);
}

void ContentScreen::openCategory()
{
    if (m_selectedCategoryIndex >= 0) {
        // selectCategory clears m_focusOnItems and redraws; the opening and item focus are applied
        // after it and redrawn again.
        selectCategory(m_selectedCategoryIndex, true);
        m_categoryOpened = true;
        if (m_inputs.setCategoryOpened)
            m_inputs.setCategoryOpened(true);
        m_focusOnItems = true;
        redraw();
        focusLater(false);
    }
}

void ContentScreen::keyPressEvent(QKeyEvent *event)
{
    // True while grid mode shows the category grid.
    const bool categoryGrid = m_gridMode && !m_categoryOpened;
    const int categories = m_categoryModel->rowCount();
    const int items = m_itemModel->rowCount();
    const int category = m_selectedCategoryIndex;
    const int item = m_selectedItemIndex;

    switch (event->key()) {
    case Qt::Key_Escape:
        back();
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (!m_focusOnItems) {
            const int next =
                GridNavigation::move(category, categories, m_gridMode ? categoryColumns() : 1, event->key());
            if (next >= 0)
                moveToCategory(next);
        } else if (const int next = GridNavigation::move(item, items, itemColumns(), event->key()); next >= 0) {
            moveToItem(next);
        }
        break;
    case Qt::Key_Right:
        if (categoryGrid) {
            if (const int next = GridNavigation::move(category, categories, categoryColumns(), Qt::Key_Right);
                next >= 0)
                moveToCategory(next);
        } else if (m_gridMode || m_focusOnItems) {
            if (const int next = GridNavigation::move(item, items, itemColumns(), Qt::Key_Right); next >= 0)
                moveToItem(next);
        } else if (category < 0) {
            selectCategory(0);
        } else if (items > 0) {
            moveToItem(0);
        }
        break;
    case Qt::Key_Left:
        if (categoryGrid) {
            if (const int next = GridNavigation::move(category, categories, categoryColumns(), Qt::Key_Left); next >= 0)
                moveToCategory(next);
        } else if (m_focusOnItems) {
            // Left from the first column of the list-mode grid returns to the categories and keeps
            // the item selection; e.g. with 6 columns, item 12 goes back, item 13 moves to 12.
            if (!m_gridMode && item >= 0 && item % itemColumns() == 0)
                selectCategory(category < 0 ? 0 : category, false, false);
            else if (items > 0)
                moveToItem(item < 0 ? 0 : std::max(0, item - 1));
        } else if (!m_gridMode && category < 0 && categories > 0) {
            selectCategory(0);
        }
        break;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // Enter opens the selected category in the category grid, or opens the selected item when
        // focus is on the items.
        if (categoryGrid)
            openCategory();
        else if (m_focusOnItems && item >= 0)
            openItem(item);
        break;
    default:
        break;
    }
    // The host sees every key as well.
    event->ignore();
}
