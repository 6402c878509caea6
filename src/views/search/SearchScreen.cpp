/*
 * Builds the search screen: a header with a back button and a search field, and a stack showing
 * either a loading spinner or a scrolling column of three result rows for channels, movies and
 * series. Each state from the content bloc goes through rebuild, which takes the catalogue's
 * shared title index for each row. filter then matches the secondary search text against it,
 * giving each SearchRowModel its first matches and a continuation. The selection lives in
 * m_selectedRow and m_selectedIndex, is pushed into the models by applySelection, and focus
 * follows after kFocusDelayMs. Opening a card may first pass a lock prompt, then pushes a detail
 * or live screen, and m_canLeave blocks a second open or back until that push ends.
 */
#include "views/search/SearchScreen.h"

#include "blocs/content/ContentBloc.h"
#include "blocs/episods/EpisodsBloc.h"
#include "core/AppValues.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/base/FocusDelay.h"
#include "views/base/ScreenStack.h"
#include "views/search/SearchItems.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/BackRow.h"
#include "views/widgets/HorizontalRow.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/PageBackground.h"
#include "views/widgets/Popups.h"
#include "views/widgets/SearchView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Duration of the row and page scroll animations, in milliseconds.
constexpr int kScrollMs = 200;
// Gap between selecting a channel in the bloc and opening the live screen.
constexpr int kChannelOpenDelayMs = 100;
// A search answers with this many rows of each kind at first; the rest come as a row is scrolled.
constexpr int kFirstSearchRows = 60;

int slotOf(ContentsType kind)
{
    // Gives the kind's slot in m_rows. Every kind other than channel and movie, none included,
    // maps to slot 2.
    return kind == ContentsType::channel ? 0 : kind == ContentsType::movie ? 1 : 2;
}

} // namespace

SearchScreen::SearchScreen(Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)),
      m_presenter(m_services.settings, [](const CategoryModel &category) { return category.title; })
{
    setObjectName(QStringLiteral("searchScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // The page background covers every pixel: what lies beneath is never painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The kinds are set before buildRow, which makes models, delegates and view names from them,
    // and they follow slotOf's order.
    m_rows[0].kind = ContentsType::channel;
    m_rows[1].kind = ContentsType::movie;
    m_rows[2].kind = ContentsType::series;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    buildHeader(header);
    column->addWidget(header);

    auto *body = new QWidget(this);
    m_pages = new QStackedLayout(body);
    m_loading = new QWidget(body);
    auto *loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addWidget(new LoadingWidget(m_loading), 0, Qt::AlignCenter);
    m_pages->addWidget(m_loading);

    m_scroll = new QScrollArea(body);
    m_scroll->setObjectName(QStringLiteral("searchResults"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The page would scroll by the arrows a card lets through; they move the selection instead.
    m_scroll->installEventFilter(this);
    m_scroll->viewport()->setAutoFillBackground(false);
    // m_results has no parent until setWidget hands it to the scroll area.
    m_results = new QWidget;
    m_results->setObjectName(QStringLiteral("searchRows"));
    m_results->setStyleSheet(QStringLiteral("#searchRows { background: transparent; }"));
    auto *rows = new QVBoxLayout(m_results);
    rows->setContentsMargins(30, 30, 30, 20);
    rows->setSpacing(0);
    buildRow(m_rows[0], UtilRepository::getText(QStringLiteral("live_tv"), QStringLiteral("Live TV")), m_results);
    buildRow(m_rows[1], UtilRepository::getText(QStringLiteral("movies"), QStringLiteral("Movies")), m_results);
    buildRow(m_rows[2], UtilRepository::getText(QStringLiteral("series"), QStringLiteral("Series")), m_results);
    // The stretch keeps the rows at the top when some of them are hidden.
    rows->addStretch(1);
    m_scroll->setWidget(m_results);
    m_pages->addWidget(m_scroll);
    column->addWidget(body, 1);

    if (m_services.content) {
        // The screen listens and then rebuilds from the current state, so it starts in step with a
        // bloc that has already loaded. Without a content service the sections stay hidden.
        m_services.content->listen([this](const ContentState &state) { rebuild(state); }, this);
        rebuild(m_services.content->state());
    }
    enableAfterFirstLayout(this);
}

SearchScreen::~SearchScreen() = default;

void SearchScreen::buildHeader(QWidget *header)
{
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 50, 20, 20);
    row->setSpacing(20);
    m_back = new BackRow(header);
    connect(m_back, &BackRow::clicked, this, &SearchScreen::goBack);
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    row->addStretch(1);
    SearchView::Options options;
    options.iconAtStart = false;
    options.boxHeight = 50;
    options.topPadding = 10;
    options.iconRightPadding = 10;
    options.iconBottomPadding = 10;
    options.iconSize = 30;
    // Enter hands the keyboard to the results (see keyPressEvent), never to nobody.
    options.releaseFocusOnEnter = false;
    m_search = new SearchView(ContentsType::none, false, m_services.content, options, header);
    m_search->setObjectName(QStringLiteral("searchView"));
    // This is the width when not full screen; updateSizes switches between 600 and 800.
    m_search->setFixedWidth(600);
    row->addWidget(m_search, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addSpacing(50);
}

void SearchScreen::buildRow(Row &row, const QString &title, QWidget *parent)
{
    row.section = new QWidget(parent);
    auto *column = new QVBoxLayout(row.section);
    column->setContentsMargins(0, 0, 0, 30);
    column->setSpacing(5);
    row.title = new QLabel(title, row.section);
    AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(20);
    row.title->setFont(style.font());
    row.title->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(row.title);
    row.view = new HorizontalRow(row.section);
    row.view->setVerticalWheel(false);
    row.view->setObjectName(QStringLiteral("searchRow-") + contentsTypeName(row.kind));
    row.model = new SearchRowModel(row.kind, this);
    // The delegate belongs to the view and draws through its viewport, while the model belongs to
    // the screen.
    row.delegate = new SearchCardDelegate(row.kind, m_services.images, row.view->viewport(), row.view);
    row.view->setModel(row.model);
    row.view->setItemDelegate(row.delegate);
    column->addWidget(row.view);
    parent->layout()->addWidget(row.section);
    row.section->hide();
    const ContentsType kind = row.kind;
    // Each lambda captures its row's kind, since three views share the same handlers.
    connect(row.view, &HorizontalRow::rowHovered, this, [this, kind](int index) { selectItem(kind, index); });
    connect(row.view, &QAbstractItemView::clicked, this, [this, kind](const QModelIndex &index) {
        // A click selects the card under the mouse first (no hover on touch or a fast click).
        selectItem(kind, index.row());
        onClickItem(index.row());
    });
}

SearchScreen::Row &SearchScreen::rowOf(ContentsType kind)
{
    return m_rows[size_t(slotOf(kind))];
}

const SearchScreen::Row &SearchScreen::rowOf(ContentsType kind) const
{
    return m_rows[size_t(slotOf(kind))];
}

SearchRowModel *SearchScreen::rowModel(ContentsType kind) const
{
    return rowOf(kind).model;
}

HorizontalRow *SearchScreen::rowView(ContentsType kind) const
{
    return rowOf(kind).view;
}

QWidget *SearchScreen::rowSection(ContentsType kind) const
{
    return rowOf(kind).section;
}

bool SearchScreen::isIndexReady() const
{
    // Gives true only when every row holds a non-null index.
    return std::all_of(m_rows.begin(), m_rows.end(), [](const Row &row) { return row.index != nullptr; });
}

void SearchScreen::afterFirstLayout()
{
    // Focus starts in the search field so typing can begin at once.
    m_search->field()->setFocus(Qt::OtherFocusReason);
    // Once the page is on screen, and before anything is typed, the cards' looks are made.
    QTimer::singleShot(0, this, [this] {
        for (const Row &row : m_rows)
            row.delegate->prepare(devicePixelRatioF());
        SearchCardDelegate::prepareFonts(devicePixelRatioF());
    });
}

void SearchScreen::updateSizes()
{
    // The tall layout follows full screen. Each delegate drops its pictures when the size changes,
    // and each view takes the matching fixed height, such as 240 for channels when tall.
    m_tall = Popups::isFullScreen(this);
    m_search->setFixedWidth(m_tall ? 800 : 600);
    for (Row &row : m_rows) {
        row.delegate->setTall(m_tall);
        row.view->setFixedHeight(SearchCardDelegate::rowHeight(row.kind, m_tall));
    }
}

void SearchScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateSizes();
}

void SearchScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, PageBackground::pixmap(size(), 70, devicePixelRatioF()));
}

void SearchScreen::rebuild(const ContentState &state)
{
    // While loading, the spinner replaces the results, and the rows and the filter are left
    // untouched.
    if (state.status == ContentProcessStatus::LOADING) {
        m_pages->setCurrentWidget(m_loading);
        return;
    }
    m_pages->setCurrentWidget(m_scroll);
    // Indexes are refreshed first, since a new index clears m_filterValid and the row's foundText,
    // making filter search anew.
    for (Row &row : m_rows)
        refreshIndex(row, state);
    filter(state);
}

void SearchScreen::refreshIndex(Row &row, const ContentState &state)
{
    // The catalogue's index was built when it loaded (on a worker), shared with the other screens.
    const auto index = m_presenter.indexOf(state);
    // With the same shared index, the row keeps its list and the titles pointer into it.
    if (index == row.index)
        return;
    row.index = index;
    // Clearing foundText stops the next filter from narrowing positions that belonged to the
    // previous lists.
    row.foundText.clear();
    m_filterValid = false;
    switch (row.kind) {
    case ContentsType::channel:
        row.channels = state.channels;
        row.titles = &index->channelTitles;
        break;
    case ContentsType::movie:
        row.contents = state.movies;
        row.titles = &index->movies->titles();
        break;
    default:
        row.contents = state.series;
        row.titles = &index->series->titles();
        break;
    }
}

void SearchScreen::filter(const ContentState &state)
{
    const QString text = state.secondSearchTitle;
    // The same text is not searched again unless an index changed in between.
    if (m_filterValid && text == m_filteredText)
        return;
    m_filteredText = text;
    m_filterValid = true;
    const QString lowered = text.toLower();
    for (Row &row : m_rows) {
        std::vector<int> found;
        SearchRowModel::More more;
        if (row.titles && !text.isEmpty()) {
            // Typing on narrows the last result: only its titles can hold the longer text. The
            // last search looked at every title before the point where it stopped, so those
            // found are all the candidates there; after it, the search goes on as a new one.
            const bool narrows = !row.foundText.isEmpty() && lowered.startsWith(row.foundText);
            int from = 0;
            if (narrows) {
                found = row.titles->find(text, &row.model->rows());
                // With no continuation, the last search read every title, so from becomes size()
                // and nothing is left to scan.
                from = row.model->more().titles ? row.model->more().from : row.titles->size();
            }
            // Only the first rows are found now; the row finds the rest as it is scrolled.
            const int wanted = kFirstSearchRows - int(found.size());
            if (wanted > 0)
                from = row.titles->scan(lowered, from, wanted, found);
            // The continuation is kept even at the end of the titles; canFetchMore then sees from
            // at size() and stops.
            more = SearchRowModel::More{row.titles, lowered, from};
        }
        // This is kept only when the row has titles. An empty text stores an empty foundText, so
        // the next text starts a fresh search.
        row.foundText = row.titles ? lowered : QString();
        if (row.kind == ContentsType::channel)
            row.model->setChannels(row.channels, std::move(found), std::move(more));
        else
            row.model->setContents(row.contents, std::move(found), std::move(more));
        // Rows without a match are hidden; an empty text empties and hides all three.
        row.section->setVisible(row.model->count() > 0);
    }
    // The models were reset with new rows, so the screen's selection is handed to them again.
    applySelection();
}

void SearchScreen::applySelection()
{
    for (Row &row : m_rows)
        row.model->setSelectedRow(row.kind == m_selectedRow ? m_selectedIndex : -1);
}

void SearchScreen::selectItem(ContentsType kind, int index, bool willScroll)
{
    // The selection is stored even when index is past the row's cards; only the delayed focus step
    // checks the bounds.
    m_selectedRow = kind;
    m_selectedIndex = index;
    applySelection();
    Row &row = rowOf(kind);
    if (willScroll) {
        row.view->scrollToRow(index, kScrollMs);
        // Moving to the first card also scrolls the page to the row's slot times one step, such as
        // movies at 1*240 = 240 when tall, clamped to the scroll bar's range.
        if (index == 0) {
            const int step = m_tall ? 240 : 210;
            const int target = slotOf(kind) * step;
            auto *animation = new QVariantAnimation(this);
            QScrollBar *bar = m_scroll->verticalScrollBar();
            animation->setStartValue(bar->value());
            animation->setEndValue(std::clamp(target, bar->minimum(), bar->maximum()));
            animation->setDuration(kScrollMs);
            animation->setEasingCurve(QEasingCurve::InBounce);
            connect(animation, &QVariantAnimation::valueChanged, bar,
                    [bar](const QVariant &value) { bar->setValue(value.toInt()); });
            // The animation deletes itself when stopped and moves the bar only through
            // valueChanged.
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    QPointer<SearchScreen> self(this);
    // Focus moves only if this is still the latest selection when the delay ends, so quick
    // repeated moves focus just the last card.
    QTimer::singleShot(kFocusDelayMs, this, [self, kind, index] {
        if (!self || self->m_selectedRow != kind || self->m_selectedIndex != index)
            return;
        Row &target = self->rowOf(kind);
        if (index < 0 || index >= target.model->count())
            return; // no card there: the focus stays where it is
        target.view->setCurrentIndex(target.model->index(index));
        target.view->setFocus(Qt::OtherFocusReason);
    });
}

void SearchScreen::onClickItem(int index)
{
    // The index refers to the selected row; clicks call selectItem first so that row is the
    // clicked one.
    if (m_selectedRow == ContentsType::none || !m_services.content)
        return;
    const ContentsType kind = m_selectedRow;
    const Row &row = rowOf(kind);
    if (index < 0 || index >= row.model->count())
        return;
    const ContentState &state = m_services.content->state();
    QString categoryId;
    if (const auto channel = row.model->channelAt(index))
        categoryId = channel->categoryId;
    else if (const auto item = row.model->contentAt(index))
        categoryId = item->categoryId;
    // The category list of the row's kind is searched by id. An unknown id leaves the title empty,
    // so only the item's own title is checked.
    const CategoryList &categories = kind == ContentsType::channel ? state.channelCategories
                                     : kind == ContentsType::movie ? state.movieCategories
                                                                   : state.seriesCategories;
    QString categoryTitle;
    for (const auto &category : categories) {
        if (category->id == categoryId) {
            categoryTitle = category->title;
            break;
        }
    }
    // If either the category title or the item title counts as adult, the detail opens only when
    // the lock alert calls back, and only if the screen still exists.
    if (UtilRepository::isAdult(categoryTitle) || UtilRepository::isAdult(row.model->titleAt(index))) {
        QPointer<SearchScreen> self(this);
        Popups::showLockAlert(this, m_services.pinGuard, [self, kind, index] {
            if (self)
                self->goToDetail(kind, index);
        });
        return;
    }
    goToDetail(kind, index);
}

void SearchScreen::goToDetail(ContentsType kind, int index)
{
    // m_canLeave blocks a second open. It is cleared here and set again by open, either when
    // nothing could be pushed or through the push callback.
    if (!m_canLeave || !m_services.content)
        return;
    const Row &row = rowOf(kind);
    QPointer<SearchScreen> self(this);
    if (const auto channel = row.model->channelAt(index)) {
        m_canLeave = false;
        const auto target = m_presenter.liveTarget(m_services.content->state(), *channel);
        // The bloc gets the category first, then the channel. Without a live-screen factory, open
        // receives nullptr and sets m_canLeave again.
        m_services.content->selectChannel(true, target.categoryIndex);
        m_services.content->selectChannel(false, target.channelIndex, channel);
        QTimer::singleShot(kChannelOpenDelayMs, this, [self] {
            if (self)
                self->open(self->m_services.makeLiveChannels ? self->m_services.makeLiveChannels() : nullptr);
        });
        return;
    }
    const auto item = row.model->contentAt(index);
    if (!item)
        return;
    m_canLeave = false;
    // Series from an M3U playlist load their episodes first and open after kFocusDelayMs. The
    // captured shared pointer keeps item alive until then.
    if (kind == ContentsType::series && m_services.values && m_services.values->isM3uPlaylist && m_services.episods) {
        m_services.episods->loadEpisods(item, QJsonObject());
        QTimer::singleShot(kFocusDelayMs, this, [self, kind, item] {
            if (self)
                self->open(self->m_services.makeDetail ? self->m_services.makeDetail(kind, item) : nullptr);
        });
        return;
    }
    open(m_services.makeDetail ? m_services.makeDetail(kind, item) : nullptr);
}

void SearchScreen::open(QWidget *screen)
{
    ScreenStack *stack = ScreenStack::of(this);
    // Without a screen or a stack, whatever was made is deleted and the page may leave or open
    // again.
    if (!screen || !stack) {
        delete screen;
        m_canLeave = true;
        return;
    }
    // m_canLeave is restored by the callback given to push, if the screen still exists.
    stack->push(screen, [self = QPointer<SearchScreen>(this)](const QVariant &) {
        if (self)
            self->m_canLeave = true;
    });
}

void SearchScreen::goBack()
{
    if (!m_canLeave)
        return;
    // Cleared before removal, so a repeated Escape does nothing.
    m_canLeave = false;
    // Only the secondary text goes: the contents screen's own text and live selection stay.
    if (m_services.content)
        m_services.content->clearSearch(false);
    if (ScreenStack *stack = ScreenStack::of(this))
        stack->remove(this);
}

void SearchScreen::handleKeyboard(int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape) {
        goBack();
        return;
    }
    // Keys other than the arrows, Enter and Escape are left alone.
    if (key != Qt::Key_Right && key != Qt::Key_Left && key != Qt::Key_Down && key != Qt::Key_Up && !enter)
        return;
    // The first arrow or Enter with nothing selected selects the first channel card. If that row
    // is empty, the focus stays where it is.
    if (m_selectedRow == ContentsType::none) {
        selectItem(ContentsType::channel, 0);
        return;
    }
    SearchRowModel *model = rowOf(m_selectedRow).model;
    // Moving past the last row found so far finds the next ones first.
    if (key == Qt::Key_Right && m_selectedIndex + 1 >= model->count() && model->canFetchMore({}))
        model->fetchMore({});
    const int count = model->count();
    switch (key) {
    case Qt::Key_Right:
        if (m_selectedIndex + 1 < count)
            selectItem(m_selectedRow, m_selectedIndex + 1);
        break;
    case Qt::Key_Left:
        if (m_selectedIndex - 1 >= 0)
            selectItem(m_selectedRow, m_selectedIndex - 1);
        break;
    case Qt::Key_Down:
        // Down and Up step between rows in the fixed order of channels, movies and series. They
        // land on the first card and scroll the page.
        if (m_selectedRow == ContentsType::channel)
            selectItem(ContentsType::movie, 0, true);
        else if (m_selectedRow == ContentsType::movie)
            selectItem(ContentsType::series, 0, true);
        break;
    case Qt::Key_Up:
        if (m_selectedRow == ContentsType::movie)
            selectItem(ContentsType::channel, 0, true);
        else if (m_selectedRow == ContentsType::series)
            selectItem(ContentsType::movie, 0, true);
        break;
    // Enter opens the selected card.
    default:
        onClickItem(m_selectedIndex);
        break;
    }
}

void SearchScreen::focusFirstResults()
{
    // The first row in channel, movie, series order that has any result gets its first card
    // selected.
    for (const Row &row : m_rows) {
        if (row.model->count() > 0) {
            selectItem(row.kind, 0, true);
            return;
        }
    }
    // Nothing found: the text stays in hand for another try.
}

bool SearchScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only arrow keys are taken from the scroll area; Enter and the rest pass on.
    if (watched == m_scroll && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            handleKeyboard(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchScreen::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter in the search field moves the keyboard into the results rather than opening a card.
    if (enter && m_search->field()->hasFocus()) {
        focusFirstResults();
        // Ignoring the event after handling it lets it go on to the parent widget.
        event->ignore();
        return;
    }
    handleKeyboard(event->key());
    event->ignore();
}
