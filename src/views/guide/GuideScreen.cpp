/*
 * Builds the programme guide: the content state becomes an ordered channel list, the grid moves a
 * focus over that list and time, the programme store fetches each channel's programmes, and the
 * canvas draws them. Input from keys, the number overlay and the canvas's mouse signals goes to
 * the grid first. Each move then asks the store for the rows on and around the page and repaints,
 * either in full through afterMove or only what changed through afterMoveFrom with a Shown
 * snapshot taken before the move. Arriving programmes are matched back to a row by channel id
 * through m_rowOfId.
 */
#include "views/guide/GuideScreen.h"

#include "blocs/content/ContentBloc.h"
#include "repositories/history/ViewingHistory.h"
#include "store/Settings.h"
#include "views/base/FocusDelay.h"
#include "views/base/ScreenStack.h"
#include "views/guide/GuideCanvas.h"
#include "views/widgets/CategoryItem.h"
#include "views/widgets/ChannelNumberOverlay.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

GuideScreen::GuideScreen(Services services, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_inputs(std::move(inputs)),
      m_presenter(
          m_services.settings, [](const CategoryModel &category) { return CategoryItem::title(category); },
          [history = m_services.history] {
              // The presenter gets the ids of watched channels as a set; with no history service
              // the set is empty.
              const QStringList ids = history ? history->watchedIds(ContentsType::channel) : QStringList();
              return QSet<QString>(ids.begin(), ids.end());
          })
{
    setObjectName(QStringLiteral("guideScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // The fallback clock is set before the grid is made, because the grid is given this same
    // clock.
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentSecsSinceEpoch(); };

    m_programmes = new GuideProgrammes(m_services.programmes, GuideProgrammes::kDefaultCapacity, this);
    m_grid = std::make_unique<GuideGrid>(
        [this](int row) {
            // The grid reads a row's spans through this function; a row outside m_channels (row 5
            // of a list of 3, or -1) gets an empty span. Rows map to channels by index, so
            // m_channels must hold the new list before the grid is reset to its size.
            return row >= 0 && row < m_channels.size() ? m_programmes->spansOf(m_channels[row]->id)
                                                       : std::span<const GuideSpan>();
        },
        m_services.now);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_canvas = new GuideCanvas(*m_grid, *m_programmes, this);
    m_canvas->setChannels(&m_channels);
    m_canvas->setImages(m_services.images);
    if (const Settings *settings = m_services.settings.get()) {
        // Applied once now and again on each change of the setting; any format other than 24-hour
        // gives the 12-hour pattern.
        const auto clock = [this](Settings::TimeFormat format) {
            m_canvas->setClockPattern(format == Settings::TimeFormat::TwentyFourHour ? QStringLiteral("HH:mm")
                                                                                     : QStringLiteral("h:mm AP"));
        };
        clock(settings->timeFormat());
        connect(settings, &Settings::timeFormatChanged, this, clock);
    }
    layout->addWidget(m_canvas);

    // A numberTimer with a start function is handed to the overlay; otherwise the overlay's own
    // constructor is used.
    m_overlay = m_services.numberTimer.start ? new ChannelNumberOverlay(m_services.numberTimer, this)
                                             : new ChannelNumberOverlay(this);
    connect(m_overlay, &ChannelNumberOverlay::chosen, this, [this](int, int index) {
        // A negative index is ignored and the grid stays where it is.
        if (index < 0)
            return;
        m_grid->goToRow(index);
        afterMove();
    });

    connect(m_programmes, &GuideProgrammes::arrived, this, [this](const QString &id) {
        // Programmes for a channel that is not in the current list map to -1 and are dropped.
        const int row = m_rowOfId.value(id, -1);
        if (row < 0)
            return;
        // The grid learns that the row's spans changed before the canvas redraws that one row.
        m_grid->rowChanged(row);
        m_canvas->refreshRow(row);
    });
    connect(m_canvas, &GuideCanvas::resized, this, &GuideScreen::applyPage);
    connect(m_canvas, &GuideCanvas::clickedAt, this, [this](int row, qint64 time) {
        // The snapshot is taken before focusAt so that refresh can compare against the old focus
        // and page; setFocus brings the keyboard back to the screen after a click on the canvas.
        const GuideCanvas::Shown before = m_canvas->shown();
        m_grid->focusAt(row, time);
        setFocus();
        afterMoveFrom(before);
    });
    connect(m_canvas, &GuideCanvas::doubleClickedAt, this, [this](int row, qint64 time) {
        m_grid->focusAt(row, time);
        afterMove();
        play();
    });
    connect(m_canvas, &GuideCanvas::wheelRows, this, [this](int rows) {
        m_grid->scrollRows(rows);
        afterMove();
    });
    connect(m_canvas, &GuideCanvas::wheelTime, this, [this](qint64 seconds) {
        m_grid->scrollTime(seconds);
        afterMove();
    });

    if (m_services.content) {
        // Listening covers later states; the immediate rebuild covers the state already there.
        m_services.content->listen([this](const ContentState &state) { rebuild(state); }, this);
        rebuild(m_services.content->state());
    }
    if (m_services.settings) {
        // Sort and hidden-category changes rerun rebuild on the current state; only a change to
        // the Live catalogue's hidden categories concerns the guide.
        const auto again = [this] {
            if (m_services.content)
                rebuild(m_services.content->state());
        };
        connect(m_services.settings.get(), &Settings::channelSortChanged, this, again);
        connect(m_services.settings.get(), &Settings::hiddenCategoriesChanged, this,
                [again](Settings::Catalogue catalogue) {
                    if (catalogue == Settings::Catalogue::Live)
                        again();
                });
    }
}

GuideScreen::~GuideScreen() = default;

void GuideScreen::rebuild(const ContentState &state)
{
    // While content is loading the last built list stays on screen.
    if (state.status == ContentProcessStatus::LOADING)
        return;
    // The channels of the live-TV screen's category, as that screen lists them, with no search.
    ContentState listed = state;
    // The search is cleared so the guide lists the whole category even while a search narrows the
    // live-TV screen.
    listed.searchTitle.clear();
    CataloguePresenter::Query query;
    query.kind = ContentsType::channel;
    query.categoryIndex = state.selectedChannelCategoryIndex;
    const CataloguePresenter::Result shown = m_presenter.present(listed, query);
    ChannelList channels;
    channels.reserve(qsizetype(shown.rows.size()));
    // shown.rows are indices into state.channels, already in the presenter's order.
    for (const int row : shown.rows)
        channels.append(state.channels[row]);
    // The same list again (a selection moved elsewhere) keeps the grid where it is.
    if (m_built && sameRecords(channels, m_channels))
        return;
    // Read before m_channels is replaced, since focusedChannel looks the row up in the old list.
    const std::shared_ptr<ChannelModel> wasFocused = focusedChannel();
    m_channels = std::move(channels);
    m_rowOfId.clear();
    m_rowOfId.reserve(m_channels.size());
    for (int i = 0; i < m_channels.size(); ++i)
        m_rowOfId.insert(m_channels[i]->id, i);
    // On the first build the focus comes from Inputs; later the channel that had the focus keeps
    // it by id even if its row moved. An id not in the list, or an empty one, falls back to row 0.
    const QString focusId = m_built && wasFocused ? wasFocused->id : m_inputs.focusChannelId;
    m_built = true;
    m_overlay->setChannels(m_channels);
    // The page is set again from the canvas's current size before the grid is reset to the new row
    // count.
    m_grid->setPage(m_canvas->rowsPerPage(), m_canvas->windowSeconds());
    m_grid->reset(int(m_channels.size()), m_rowOfId.value(focusId, 0));
    afterMove();
}

void GuideScreen::applyPage()
{
    m_grid->setPage(m_canvas->rowsPerPage(), m_canvas->windowSeconds());
    afterMove();
}

void GuideScreen::afterMove()
{
    requestVisible();
    m_canvas->update();
}

void GuideScreen::afterMoveFrom(const GuideCanvas::Shown &before)
{
    requestVisible();
    m_canvas->refresh(before);
}

void GuideScreen::requestVisible()
{
    // The rows on screen first, then a page above and below, so that a page step finds them.
    const auto [first, last] = m_grid->visibleRows();
    // last is one past the last visible row. With rows 10 to 19 on screen and a page of 10, the
    // order is 10 to 19, then 20 and 9, 21 and 8, up to 29 and 0, alternating below and above and
    // skipping rows past either end of the list.
    const int page = m_grid->rowsPerPage();
    QStringList ids;
    ids.reserve(last - first + 2 * page);
    for (int row = first; row < last; ++row)
        ids.append(m_channels[row]->id);
    for (int k = 1; k <= page; ++k) {
        if (last - 1 + k < m_channels.size())
            ids.append(m_channels[last - 1 + k]->id);
        if (first - k >= 0)
            ids.append(m_channels[first - k]->id);
    }
    m_programmes->want(ids);
}

std::shared_ptr<ChannelModel> GuideScreen::focusedChannel() const
{
    const int row = m_grid->row();
    // Null when the grid's row is not a valid index, as with an empty channel list.
    return row >= 0 && row < m_channels.size() ? m_channels[row] : nullptr;
}

std::shared_ptr<ProgramModel> GuideScreen::focusedProgram() const
{
    const auto channel = focusedChannel();
    const GuideBlock &block = m_grid->focused();
    // A gap has no programme; otherwise block.programme indexes the channel's loaded programmes.
    if (!channel || block.isGap())
        return nullptr;
    const GuideProgrammes::Row *row = m_programmes->rowOf(channel->id);
    // Null while that channel's programmes have not arrived.
    return row ? row->program(size_t(block.programme)) : nullptr;
}

QString GuideScreen::focusedTitle() const
{
    return m_canvas->focusedTitle();
}

void GuideScreen::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The overlay sees the key first, so digits it takes go to channel-number entry and not to the
    // grid.
    if (m_overlay->handleKey(key, modifiers))
        return;
    // Snapshot before press, so a move can be redrawn by difference.
    const GuideCanvas::Shown before = m_canvas->shown();
    const GuideAction action = m_grid->press(key, modifiers);
    switch (action.kind) {
    case GuideAction::Kind::moved:
        afterMoveFrom(before);
        break;
    case GuideAction::Kind::play:
        play();
        break;
    case GuideAction::Kind::details:
        // Opening or closing the details changes the canvas's layout, so the page is applied again
        // and the canvas repainted in full.
        m_canvas->setDetailsOpen(!m_canvas->isDetailsOpen());
        applyPage();
        break;
    case GuideAction::Kind::back:
        back();
        break;
    default:
        break;
    }
}

void GuideScreen::play()
{
    const auto channel = focusedChannel();
    if (!channel || !m_inputs.onPlay)
        return;
    const GuideBlock &block = m_grid->focused();
    // Catch-up only for a programme with an archive that has ended by the clock: with stop 1000
    // and now 1200 the recording is asked for, with stop 1300 the channel plays live; a gap always
    // plays live.
    const bool catchUp = !block.isGap() && block.archive && block.stop <= m_services.now();
    m_inputs.onPlay(channel, focusedProgram(), catchUp);
}

void GuideScreen::back()
{
    // A given onBack takes over; only without one does the screen take itself off its stack, and
    // only if it is in one.
    if (m_inputs.onBack) {
        m_inputs.onBack();
        return;
    }
    if (ScreenStack *stack = ScreenStack::of(this))
        stack->remove(this);
}

void GuideScreen::keyPressEvent(QKeyEvent *event)
{
    handleKey(event->key(), event->modifiers());
    // The grid is the screen on top: its keys go no further (an Escape reaching the screen
    // beneath would leave that one too).
    event->accept();
}

void GuideScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QPointer<GuideScreen> self(this);
    // The focus is taken after kFocusDelayMs; the QPointer checks the screen still exists when the
    // delay ends.
    QTimer::singleShot(kFocusDelayMs, this, [self] {
        if (self)
            self->setFocus(Qt::OtherFocusReason);
    });
}
