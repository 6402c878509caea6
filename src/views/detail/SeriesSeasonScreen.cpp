/*
 * Shows one series as two columns, seasons on the left and the chosen season's episodes on the
 * right, both drawn from the episode controller's state. Each state the controller sends, and each
 * return to the screen, goes through refresh(), which rebuilds both list models. Keys, clicks and
 * wheel-free list views all end in selectSeason, selectEpisod or onClickEpisod. These send the
 * choice to the controller and keep it as pending until the state confirms it, so several quick
 * keys build on each other. Playing pushes a player page on the ScreenStack, and leaving removes
 * this page on a later event-loop turn.
 */
#include "views/detail/SeriesSeasonScreen.h"

#include "blocs/episods/EpisodsBloc.h"
#include "models/ContentModel.h"
#include "views/base/ScreenKeys.h"
#include "views/base/ScreenStack.h"
#include "views/base/TwoColumnKeys.h"
#include "views/detail/EpisodItem.h"
#include "views/detail/SeasonEpisodModels.h"
#include "views/detail/SeasonItem.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/BackBtn.h"
#include "views/widgets/Popups.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>

namespace {

const QColor kSeasonPane = AppColors::argb(0x99103A3A); // dark translucent teal
const QColor kEpisodPane = AppColors::argb(0xB3101418); // darker translucent

// The lists never take focus, so the screen keeps every key. They select nothing themselves: the
// highlighted row comes from the models' own selected index. Hover is turned on so the delegates
// can draw a mouse-over state, and the scroll bars are hidden.
QListView *makeList(QWidget *parent)
{
    auto *list = new QListView(parent);
    list->setFocusPolicy(Qt::NoFocus);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    list->setAttribute(Qt::WA_Hover);
    list->viewport()->setAttribute(Qt::WA_Hover);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list->viewport()->setAutoFillBackground(false);
    Popups::setScrollBehavior(list);
    return list;
}

// A pane filled with one colour, with an optional white line on its right edge.
class Pane final : public QWidget {
public:
    // A rightLine of zero or less draws no line. The left pane uses 2 px, the right pane none.
    Pane(QColor colour, int rightLine, QWidget *parent) : QWidget(parent), m_colour(colour), m_rightLine(rightLine) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
        if (m_rightLine > 0)
            painter.fillRect(QRect(width() - m_rightLine, 0, m_rightLine, height()), Qt::white);
    }

private:
    QColor m_colour;
    int m_rightLine;
};

} // namespace

SeriesSeasonScreen::SeriesSeasonScreen(std::shared_ptr<ContentModel> series, Services services, QWidget *parent)
    : QWidget(parent), m_series(std::move(series)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("seriesSeasonScreen"));
    setFocusPolicy(Qt::StrongFocus);

    // Kept as a member, unlike the right pane, which is only reached through its layout.
    m_leftPane = new Pane(kSeasonPane, 2, this);
    auto *leftColumn = new QVBoxLayout(m_leftPane);
    leftColumn->setContentsMargins(20, 30, 22, 0);
    leftColumn->setSpacing(20);
    auto *header = new QHBoxLayout;
    auto *back = new BackBtn(m_leftPane);
    auto *backLabel = new QLabel(QStringLiteral("Back"), m_leftPane);
    backLabel->setStyleSheet(AppFonts::textDarkTheme(AppFonts::Style::TitleLarge).styleSheet());
    backLabel->setCursor(Qt::PointingHandCursor);
    // A plain label has no clicked signal, so its mouse release is caught in eventFilter, which
    // finds it by this object name.
    backLabel->installEventFilter(this);
    backLabel->setObjectName(QStringLiteral("backLabel"));
    connect(back, &QAbstractButton::clicked, this, &SeriesSeasonScreen::goBack);
    header->addWidget(back);
    header->addSpacing(10);
    header->addWidget(backLabel);
    header->addStretch(1);
    leftColumn->addLayout(header);
    m_seasons = new SeasonListModel(this);
    m_seasonList = makeList(m_leftPane);
    m_seasonList->setModel(m_seasons);
    m_seasonList->setItemDelegate(new SeasonItem(m_seasonList));
    leftColumn->addWidget(m_seasonList, 1);
    // A click goes through the same path as the keys, so the controller and the pending choice
    // stay in step.
    connect(m_seasonList, &QListView::clicked, this, [this](const QModelIndex &index) { selectSeason(index.row()); });

    auto *rightPane = new Pane(kEpisodPane, 0, this);
    auto *rightColumn = new QVBoxLayout(rightPane);
    rightColumn->setContentsMargins(20, 30, 20, 0);
    rightColumn->setSpacing(20);
    // A null series leaves the title empty. The Ignored horizontal policy lets a long title be cut
    // off rather than widen the column.
    auto *title = new QLabel(m_series ? m_series->title : QString(), rightPane);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    title->setStyleSheet(AppFonts::textDarkTheme(AppFonts::Style::HeadlineMedium).styleSheet());
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rightColumn->addWidget(title);
    m_episodModel = new EpisodListModel(this);
    m_episodList = makeList(rightPane);
    m_episodList->setModel(m_episodModel);
    m_episodList->setItemDelegate(new EpisodItem(m_episodList, m_services.images));
    rightColumn->addWidget(m_episodList, 1);
    connect(m_episodList, &QListView::clicked, this, [this](const QModelIndex &index) { onClickEpisod(index.row()); });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_leftPane, 1);
    // The columns share the width one to three.
    row->addWidget(rightPane, 3);

    // Animates the episode list's scroll bar value, so a season change glides back to the top
    // instead of jumping.
    m_episodScroll = new QPropertyAnimation(m_episodList->verticalScrollBar(), "value", this);
    m_episodScroll->setDuration(kScrollMs);
    m_episodScroll->setEasingCurve(QEasingCurve::InOutCubic);

    // Without a controller the lists stay empty and every selection method returns early. The
    // first refresh fills the lists from the current state before any later state comes in.
    if (m_services.episods) {
        refresh(m_services.episods->state());
        m_services.episods->listen([this](const EpisodsState &state) { refresh(state); }, this);
    }
}

SeriesSeasonScreen::~SeriesSeasonScreen() = default;

int SeriesSeasonScreen::seasonIndex() const
{
    if (!m_services.episods)
        return -1;
    const EpisodsState &state = m_services.episods->state();
    // An empty season list gives -1, which refresh uses to show no episodes.
    if (state.seasons.isEmpty())
        return -1;
    // The controller keeps its indexes when a series is cleared; a series with fewer seasons
    // than the last one shows its first season.
    const int index = m_pendingSeason.value_or(state.selectedSeasonIndex);
    // For example, with 3 seasons and a remembered index of 5, the first season (0) is shown.
    return index >= 0 && index < state.seasons.size() ? index : 0;
}

void SeriesSeasonScreen::refresh(const EpisodsState &state)
{
    // Sent once per stale index: a second request queued behind the first would undo an episode
    // chosen in between.
    const bool stale = !state.seasons.isEmpty() &&
                       (state.selectedSeasonIndex < 0 || state.selectedSeasonIndex >= state.seasons.size());
    // When the stale index is first seen, the controller is asked for season 0. The flag stays set
    // while the state is stale and clears once it is not. A later stale state after that sends
    // again.
    if (stale && !m_clampSent)
        m_services.episods->selectEpisod(true, 0);
    m_clampSent = stale;
    // A selection sent and not yet applied stays shown, so quick keys build on each other.
    if (m_pendingSeason && state.selectedSeasonIndex == *m_pendingSeason)
        m_pendingSeason.reset();
    if (m_pendingEpisod && state.selectedEpisodIndex == *m_pendingEpisod && !m_pendingSeason)
        m_pendingEpisod.reset();
    const int season = seasonIndex();
    m_seasons->setSeasons(state.seasons);
    m_seasons->setSelected(season);
    QList<std::shared_ptr<EpisodModel>> visible;
    // An episode belongs to the season when its season field equals the season's seasonNumber
    // string exactly.
    if (season >= 0 && state.seasons.at(season)) {
        const QString number = state.seasons.at(season)->seasonNumber;
        for (const auto &episod : state.episods) {
            if (episod && episod->season == number)
                visible.append(episod);
        }
    }
    m_episodModel->setEpisods(visible);
    const int episod = m_pendingEpisod.value_or(state.selectedEpisodIndex);
    // A pending or stored index past the end of the filtered list shows no highlight. A negative
    // one is passed on unchanged.
    m_episodModel->setSelected(episod < visible.size() ? episod : -1);
}

void SeriesSeasonScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back from the player, which may have moved the selection itself: the controller's state
    // is the truth again.
    m_pendingSeason.reset();
    m_pendingEpisod.reset();
    if (m_services.episods)
        refresh(m_services.episods->state());
}

void SeriesSeasonScreen::focusRow(QListView *list, int row)
{
    QPointer<QListView> target(list);
    // The scroll waits kFocusDelayMs so the models have been reset first. The QPointer and the row
    // check at fire time cover a list that is gone or shorter by then.
    QTimer::singleShot(kFocusDelayMs, this, [target, row] {
        if (target && row >= 0 && row < target->model()->rowCount())
            target->scrollTo(target->model()->index(row, 0), QAbstractItemView::EnsureVisible);
    });
}

void SeriesSeasonScreen::selectSeason(int index)
{
    if (!m_services.episods)
        return;
    m_services.episods->selectEpisod(true, index);
    const EpisodsState &state = m_services.episods->state();
    // Choosing the season already shown keeps the chosen episode. Only a different season resets
    // the episode to -1.
    if (index != m_pendingSeason.value_or(state.selectedSeasonIndex)) {
        // A new season clears the episode choice.
        m_pendingSeason = index;
        m_pendingEpisod = -1;
    }
    m_seasonsActive = true;
    // The state is read right after the request. If the controller has not applied it yet, the
    // pending season is what refresh shows.
    refresh(state);
    update();
    auto *bar = m_episodList->verticalScrollBar();
    // Stopping first lets a running scroll restart from the bar's present value.
    m_episodScroll->stop();
    m_episodScroll->setStartValue(bar->value());
    m_episodScroll->setEndValue(0);
    m_episodScroll->start();
    focusRow(m_seasonList, index);
}

void SeriesSeasonScreen::selectEpisod(int index)
{
    if (!m_services.episods)
        return;
    m_services.episods->selectEpisod(false, index);
    m_pendingEpisod = index;
    m_seasonsActive = false;
    // Only the highlight changes here. The episode list is not rebuilt, because the season is the
    // same.
    m_episodModel->setSelected(index);
    update();
    focusRow(m_episodList, index);
}

void SeriesSeasonScreen::onClickEpisod(int index)
{
    const auto episod = m_episodModel->at(index);
    if (!episod || !m_services.episods)
        return;
    // The choice is recorded even while navigation is blocked, so a click during playback setup
    // still moves the highlight.
    m_services.episods->selectEpisod(false, index);
    m_pendingEpisod = index;
    m_episodModel->setSelected(index);
    if (!m_navigationAllowed || !m_services.makePlayer)
        return;
    QWidget *player = m_services.makePlayer(episod);
    ScreenStack *stack = ScreenStack::of(this);
    // With no stack to take it, the page just made is deleted here.
    if (!player || !stack) {
        delete player;
        return;
    }
    // Blocks a second player until the stack's callback runs when the pushed page is done. The
    // QPointer covers this screen being destroyed before then.
    m_navigationAllowed = false;
    QPointer<SeriesSeasonScreen> self(this);
    stack->push(player, [self](const QVariant &) {
        if (self)
            self->m_navigationAllowed = true;
    });
}

void SeriesSeasonScreen::goBack()
{
    // Escape, the arrow button and the label can all ask to leave. Only the first request does
    // anything.
    if (m_left)
        return;
    m_left = true;
    // Resets the controller to the first season, so the next visit starts there.
    if (m_services.episods)
        m_services.episods->selectEpisod(true, 0);
    // The key or click that asked is still being delivered here: the page goes on the next turn.
    QTimer::singleShot(0, this, [this] {
        if (ScreenStack *stack = ScreenStack::of(this))
            stack->remove(this);
        else
            deleteLater();
    });
}

void SeriesSeasonScreen::handleKeyboard(int key)
{
    if (!m_services.episods)
        return;
    // Escape is checked before the state is read, so it leaves even when there are no seasons.
    if (key == Qt::Key_Escape) {
        goBack();
        return;
    }
    const EpisodsState &state = m_services.episods->state();
    // Seasons on the left, the chosen season's episodes on the right.
    const TwoColumnKeys columns{int(state.seasons.size()),
                                m_pendingSeason.value_or(state.selectedSeasonIndex),
                                m_episodModel->rowCount(),
                                m_episodModel->selected(),
                                m_seasonsActive,
                                [this](int row) { selectSeason(row); },
                                [this](int row) { selectEpisod(row); },
                                [this](int row) { onClickEpisod(row); }};
    // TwoColumnKeys reads the counts, current rows and active column given here and calls back
    // into selectSeason, selectEpisod or onClickEpisod.
    columns.handle(key);
}

void SeriesSeasonScreen::keyPressEvent(QKeyEvent *event)
{
    // Every key goes to handleKeyboard through ScreenKeys::pass, with vertical repeat passed as
    // the Repeat mode.
    ScreenKeys::pass(event, ScreenKeys::Repeat::Vertical, [this](int key) { handleKeyboard(key); });
}

bool SeriesSeasonScreen::focusNextPrevChild(bool)
{
    // Tab switches the columns (handled as a key); it never walks the focus chain here.
    return false;
}

void SeriesSeasonScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppColors::pageGradient(rect()));
}

bool SeriesSeasonScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The "Back" title beside the arrow leaves as well.
    if (watched->objectName() == QLatin1String("backLabel") && event->type() == QEvent::MouseButtonRelease)
        goBack();
    // The release is not consumed, so the label still gets it as usual.
    return QWidget::eventFilter(watched, event);
}
