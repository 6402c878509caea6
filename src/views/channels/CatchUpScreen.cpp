/*
 * Shows a channel's guide as two columns, days on the left and the chosen day's programmes on the
 * right, and opens what the user picks. The constructor builds both lists and starts load, a
 * coroutine that fetches the programme table, derives the local days and shows today. Selection
 * goes through the content controller when one is given, and onState copies its choice back into
 * the programme model. Opening waits a short delay, then offers a recording, pushes a player page
 * or shows a toast; goBack sets m_left, which stops pending work.
 */
#include "views/channels/CatchUpScreen.h"

#include "blocs/content/ContentBloc.h"
#include "models/ChannelModel.h"
#include "player/PlaybackService.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/base/ScreenKeys.h"
#include "views/base/ScreenStack.h"
#include "views/base/TwoColumnKeys.h"
#include "views/channels/CatchUpItems.h"
#include "views/images/NetworkImage.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/BackBtn.h"
#include "views/widgets/LiveVideoSlot.h"
#include "views/widgets/LoadingWidget.h"
#include "views/widgets/Popups.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

namespace {

// Lists never take focus or select: the screen keeps the keyboard and the models' selected rows
// drive the amber painting; hover is on so the delegates see State_MouseOver.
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
    list->viewport()->setAttribute(Qt::WA_Hover);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list->viewport()->setAutoFillBackground(false);
    Popups::setScrollBehavior(list);
    return list;
}

QString localDay(const QString &stamp)
{
    bool ok = false;
    const qint64 seconds = stamp.toLongLong(&ok);
    // Turns a seconds stamp into its local yyyy-MM-dd day; a stamp that is not a number gives an
    // empty string.
    return ok ? QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

CatchUpScreen::CatchUpScreen(std::shared_ptr<ChannelModel> channel, Services services, QWidget *parent)
    : QWidget(parent), m_channel(std::move(channel)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("catchUpScreen"));
    setFocusPolicy(Qt::StrongFocus);
    m_dayModel = new CatchUpDayModel(this);
    m_programModel = new CatchUpProgramModel(this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildDays(), 1);
    row->addWidget(buildPrograms(), 3);

    // Animates the programme list's scroll bar value, used to glide back to the top when the day
    // changes.
    m_programScroll = new QPropertyAnimation(m_programList->verticalScrollBar(), "value", this);
    m_programScroll->setDuration(kScrollMs);
    m_programScroll->setEasingCurve(QEasingCurve::InOutCubic);

    // Created after the layout and raised again in resizeEvent, so it covers the columns until
    // load hides it.
    m_loading = new LoadingWidget(this);
    if (m_services.content)
        m_services.content->listen([this](const ContentState &state) { onState(state); }, this);
    load();
}

CatchUpScreen::~CatchUpScreen() = default;

QWidget *CatchUpScreen::buildDays()
{
    auto *pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("dayPane"));
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 2, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 30, 0, 20);
    header->setSpacing(0);
    auto *back = new BackBtn(pane);
    connect(back, &QAbstractButton::clicked, this, &CatchUpScreen::goBack);
    auto *backLabel = new QLabel(QStringLiteral("Back"), pane);
    backLabel->setObjectName(QStringLiteral("backLabel"));
    backLabel->setCursor(Qt::PointingHandCursor);
    // The label is made clickable through this screen's eventFilter, which goes back on a mouse
    // release.
    backLabel->installEventFilter(this);
    backLabel->setStyleSheet(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).styleSheet());
    auto *bar = new QWidget(pane);
    bar->setFixedSize(2, 30);
    bar->setStyleSheet(QStringLiteral("background: white;"));
    auto *title = new QLabel(UtilRepository::getText(QStringLiteral("catch_up"), QStringLiteral("Catch Up")), pane);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 25px;"));
    header->addWidget(back);
    header->addSpacing(8);
    header->addWidget(backLabel);
    header->addSpacing(15);
    header->addWidget(bar);
    header->addSpacing(15);
    header->addWidget(title);
    header->addStretch(1);
    column->addLayout(header);
    column->addSpacing(20);
    m_dayList = makeList(pane);
    m_dayList->setModel(m_dayModel);
    m_dayList->setItemDelegate(new CatchUpDayItem(m_dayList));
    connect(m_dayList, &QListView::clicked, this, [this](const QModelIndex &index) { selectDay(index.row()); });
    column->addWidget(m_dayList, 1);
    return pane;
}

QWidget *CatchUpScreen::buildPrograms()
{
    auto *pane = new QWidget(this);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->addStretch(1);
    auto *logo = new NetworkImage(pane, m_services.images);
    logo->setFixedSize(60, 60);
    if (m_channel && !m_channel->icon.isEmpty())
        logo->setUrl(QUrl(m_channel->icon.toString()));
    auto *title = new QLabel(m_channel ? m_channel->title : QString(), pane);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 25px;"));
    header->addWidget(logo);
    header->addSpacing(20);
    header->addWidget(title);
    column->addLayout(header);
    column->addSpacing(30);
    m_programList = makeList(pane);
    m_programList->setModel(m_programModel);
    auto *programItem = new CatchUpProgramItem(m_programList);
    m_programList->setItemDelegate(programItem);
    // The start times follow the clock format, redrawn at once when it changes.
    const auto followClockFormat = [this, programItem] {
        if (m_services.settings)
            programItem->setClockPattern(m_services.settings->clockPattern());
        m_programList->viewport()->update();
    };
    followClockFormat();
    if (m_services.settings)
        connect(m_services.settings.get(), &Settings::timeFormatChanged, this, followClockFormat);
    connect(m_programList, &QListView::clicked, this,
            [this](const QModelIndex &index) { onClickProgram(index.row()); });
    column->addWidget(m_programList, 1);
    return pane;
}

// Collects each distinct local day in order of first appearance; null records and unparsable
// stamps add nothing.
QStringList CatchUpScreen::guideDays(const QList<std::shared_ptr<ProgramModel>> &programs)
{
    QStringList days;
    for (const auto &program : programs) {
        const QString day = program ? localDay(program->startTimestamp) : QString();
        if (!day.isEmpty() && !days.contains(day))
            days.append(day);
    }
    return days;
}

QList<std::shared_ptr<ProgramModel>> CatchUpScreen::dayPrograms(const QList<std::shared_ptr<ProgramModel>> &programs,
                                                                const QString &day, qint64 now)
{
    QList<std::shared_ptr<ProgramModel>> shown;
    for (const auto &program : programs) {
        if (!program)
            continue;
        bool startOk = false, stopOk = false;
        const qint64 start = program->startTimestamp.toLongLong(&startOk);
        const qint64 stop = program->stopTimestamp.toLongLong(&stopOk);
        // A programme airing now is kept on every day, e.g. start 100, stop 200 and now 150; all
        // others must start on the given local day.
        const bool onAir = startOk && stopOk && start < now && now < stop;
        if (onAir || localDay(program->startTimestamp) == day)
            shown.append(program);
    }
    return shown;
}

QDateTime CatchUpScreen::now() const
{
    // The injected clock when there is one, so the day choice and on-air test follow it.
    return m_services.now ? m_services.now() : QDateTime::currentDateTime();
}

QCoro::Task<> CatchUpScreen::load()
{
    // Without a catalogue or channel there is nothing to fetch: the screen shows as loaded and
    // empty.
    if (!m_services.catalogue || !m_channel) {
        m_loaded = true;
        m_loading->hide();
        co_return;
    }
    // The screen may be deleted or left while awaiting; the guard and m_left stop the rest from
    // touching it.
    QPointer<CatchUpScreen> self(this);
    const auto catalogue = m_services.catalogue;
    const ProgramTable table = co_await catalogue->getPrograms(m_channel->id);
    if (!self || m_left)
        co_return;
    m_loaded = true;
    m_loading->hide();
    m_allPrograms = table.programs.value_or(QList<std::shared_ptr<ProgramModel>>{});
    m_currentProgram = table.currentProgram;
    m_days = guideDays(m_allPrograms);
    const QString today = now().date().toString(QStringLiteral("yyyy-MM-dd"));
    // Today's index, or 0 when today is not among the days, since indexOf gives -1.
    m_selectedDay = std::max<int>(0, int(m_days.indexOf(today)));
    m_dayModel->setDays(m_days);
    // No days means no selected row, so the day list paints none in amber.
    m_dayModel->setSelected(m_days.isEmpty() ? -1 : m_selectedDay);
    showDay(m_selectedDay);
    // An open request made before the table arrived is replayed now.
    if (m_openAtStart >= 0)
        openWhenLoaded(m_openAtStart);
    // After a short wait for layout, a selection past the fifth day scrolls so that it shows with
    // three days above it: selection 6 puts row 3 at the top.
    QTimer::singleShot(100, this, [this] {
        if (m_selectedDay > 4)
            m_dayList->scrollTo(m_dayModel->index(m_selectedDay - 3), QAbstractItemView::PositionAtTop);
    });
}

void CatchUpScreen::openWhenLoaded(qint64 start)
{
    // Stored first so load can replay it; -1 means nothing pending.
    m_openAtStart = start;
    if (!m_loaded)
        return;
    m_openAtStart = -1;
    // The stamp's local day locates the column; a day not in the guide ends the request.
    const QString day = QDateTime::fromSecsSinceEpoch(start).date().toString(QStringLiteral("yyyy-MM-dd"));
    const int dayIndex = int(m_days.indexOf(day));
    if (dayIndex < 0)
        return;
    selectDay(dayIndex);
    for (int i = 0; i < m_dayPrograms.size(); ++i) {
        // Matches the exact start stamp among the day's programmes, then selects and opens the
        // first match.
        if (m_dayPrograms[i]->startTimestamp.toLongLong() == start) {
            selectProgram(i);
            onClickProgram(i);
            return;
        }
    }
}

void CatchUpScreen::showDay(int index)
{
    const QString day = m_days.value(index);
    // An out-of-range index yields an empty day and so an empty programme list.
    m_dayPrograms = day.isEmpty() ? QList<std::shared_ptr<ProgramModel>>{}
                                  : dayPrograms(m_allPrograms, day, now().toSecsSinceEpoch());
    m_programModel->setPrograms(m_dayPrograms, m_currentProgram ? m_currentProgram->id : QString());
    // A new day always starts with no programme selected.
    m_selectedProgram = -1;
    m_programModel->setSelected(-1);
    // The controller gets the day's list so its selection indexes line up with the rows shown.
    if (m_services.content && !day.isEmpty())
        m_services.content->updatePrograms(m_dayPrograms);
}

void CatchUpScreen::onState(const ContentState &state)
{
    // The controller holds the choice; a day change resets it to none.
    if (state.programs && sameRecords(*state.programs, m_dayPrograms)) {
        // Applied only when the state's list matches the rows shown, so a state for another day
        // cannot select a wrong row.
        m_selectedProgram = state.selectedProgramIndex;
        m_programModel->setSelected(m_selectedProgram);
    }
}

void CatchUpScreen::focusRow(QListView *list, int row)
{
    QPointer<QListView> target(list);
    // Waits kFocusDelayMs so a list rebuilt by the same key is laid out, then checks that the list
    // still exists and the row is in range before scrolling it into view.
    QTimer::singleShot(kFocusDelayMs, this, [target, row] {
        if (target && row >= 0 && row < target->model()->rowCount())
            target->scrollTo(target->model()->index(row, 0), QAbstractItemView::EnsureVisible);
    });
}

void CatchUpScreen::selectDay(int index)
{
    if (index < 0 || index >= m_days.size())
        return;
    m_selectedDay = index;
    // Marks the days column active, so the next Up or Down moves between days.
    m_daysFocused = true;
    m_dayModel->setSelected(index);
    showDay(index);
    // Restarting from the current scroll position glides the programme list back to its top.
    m_programScroll->stop();
    m_programScroll->setStartValue(m_programList->verticalScrollBar()->value());
    m_programScroll->setEndValue(0);
    m_programScroll->start();
    focusRow(m_dayList, index);
}

void CatchUpScreen::selectProgram(int index)
{
    if (index < 0 || index >= m_dayPrograms.size())
        return;
    // The controller is told the index, and local state is set directly as well, so the border
    // shows even without a controller.
    if (m_services.content)
        m_services.content->selectProgram(index);
    m_daysFocused = false;
    m_selectedProgram = index;
    m_programModel->setSelected(index);
    focusRow(m_programList, index);
}

void CatchUpScreen::onClickProgram(int index)
{
    if (index < 0 || index >= m_dayPrograms.size())
        return;
    if (m_services.content)
        m_services.content->selectProgram(index);
    m_selectedProgram = index;
    m_programModel->setSelected(index);
    // The controller applies the choice first; the player reads it from there.
    QPointer<CatchUpScreen> self(this);
    // Only the index is captured; openProgram reads the day's list again when the timer fires.
    QTimer::singleShot(kOpenDelayMs, this, [self, index] {
        if (self)
            self->openProgram(index);
    });
}

void CatchUpScreen::openProgram(int index)
{
    const auto program = m_dayPrograms.value(index);
    if (!program || m_left)
        return;
    // A programme still to come is offered for recording; the guide grid can offer the same
    // through PlaybackService::scheduleRecording.
    const qint64 start = program->startTimestamp.toLongLong();
    const qint64 stop = program->stopTimestamp.toLongLong();
    // A future start, compared with the system clock, with a valid span, a playback service and a
    // channel leads to the recording offer; started programmes fall through to playback.
    if (start > QDateTime::currentSecsSinceEpoch() && stop > start && m_services.playback && m_channel) {
        offerRecording(program);
        return;
    }
    if (!program->hasArchive) {
        Popups::showToast(this, QString::fromLatin1(LiveVideoSlot::kUnavailableText));
        return;
    }
    ScreenStack *stack = ScreenStack::of(this);
    // m_canOpen blocks a second player page while one is open; the pop handler of the pushed page
    // sets it back.
    if (!m_canOpen || !stack || !m_services.makePlayerPage)
        return;
    QWidget *page = m_services.makePlayerPage(m_channel);
    if (!page)
        return;
    m_canOpen = false;
    m_openPlayer = page;
    QPointer<CatchUpScreen> self(this);
    // The handler may run after this screen is gone, hence the guard.
    stack->push(page, [self](const QVariant &) {
        if (self)
            self->m_canOpen = true;
    });
}

void CatchUpScreen::offerRecording(const std::shared_ptr<ProgramModel> &program)
{
    PlaybackItem item;
    item.kind = ContentsType::channel;
    item.channel = m_channel;
    const QString url = m_services.playback->streamUrl(item);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(program->startTimestamp.toLongLong());
    const QDateTime end = QDateTime::fromSecsSinceEpoch(program->stopTimestamp.toLongLong());
    QPointer<CatchUpScreen> self(this);
    Popups::showYesNoAlertDialog(
        this, UtilRepository::getText(QStringLiteral("record"), QStringLiteral("Record")),
        UtilRepository::getText(QStringLiteral("record_programme_description"),
                                QStringLiteral("Record \"%1\" at its time? The program must be running then."))
            .arg(program->title),
        250, [self, url, start, end, title = program->title] {
            // Re-checks the screen, service and channel, as the user may answer after they
            // changed.
            if (!self || !self->m_services.playback || !self->m_channel)
                return;
            Popups::showToast(
                self, self->m_services.playback->scheduleRecording(self->m_channel->title, url, title, start, end));
        });
}

void CatchUpScreen::goBack()
{
    if (m_left)
        return;
    // Set at once, so a second Escape or click does nothing and pending loads and opens stop.
    m_left = true;
    // Removal waits for the event loop, so the key or click handler that called goBack returns
    // before the screen is taken off; without a stack the screen deletes itself.
    QTimer::singleShot(0, this, [this] {
        if (ScreenStack *stack = ScreenStack::of(this))
            stack->remove(this);
        else
            deleteLater();
    });
}

void CatchUpScreen::handleKeyboard(int key)
{
    if (key == Qt::Key_Escape) {
        goBack();
        return;
    }
    // Days on the left, the chosen day's programmes on the right.
    const TwoColumnKeys columns{int(m_days.size()),
                                m_selectedDay,
                                int(m_dayPrograms.size()),
                                m_selectedProgram,
                                m_daysFocused,
                                [this](int row) { selectDay(row); },
                                [this](int row) { selectProgram(row); },
                                [this](int row) { onClickProgram(row); }};
    // The column state is rebuilt from the screen's fields on each key; the result is not needed
    // since the key is passed on anyway.
    columns.handle(key);
}

void CatchUpScreen::keyPressEvent(QKeyEvent *event)
{
    // Only Up and Down act again on held-down repeats; the key then travels on to the parent.
    ScreenKeys::pass(event, ScreenKeys::Repeat::Vertical, [this](int key) { handleKeyboard(key); });
}

// Returning false makes Qt deliver Tab to keyPressEvent instead of moving the focus.
bool CatchUpScreen::focusNextPrevChild(bool)
{
    // Tab switches the columns (handled as a key).
    return false;
}

void CatchUpScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppColors::pageGradient(rect()));
    // The days column's white right border.
    const int split = width() / 4;
    painter.fillRect(QRect(split - 2, 0, 2, height()), Qt::white);
}

void CatchUpScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_loading->setGeometry(rect());
    m_loading->raise();
}

bool CatchUpScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->objectName() == QLatin1String("backLabel") && event->type() == QEvent::MouseButtonRelease)
        goBack();
    // The event is not consumed, so the label still gets it.
    return QWidget::eventFilter(watched, event);
}
