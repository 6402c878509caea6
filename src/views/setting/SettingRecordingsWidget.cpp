/*
 * Lists the scheduled recordings sorted by start time, with a status line for each, and removes
 * one after a yes/no question. rebuild() throws away every row and builds new ones from the
 * schedule each time it reports a change, keeping the highlight on the same recording by id. Row
 * hovers and Up and Down move the highlight through highlight(). A row's remove button, or Delete,
 * Backspace or Enter, goes through askToRemove(). After each question closes, refocus() gives the
 * keyboard back to the widget after a short delay.
 */
#include "views/setting/SettingRecordingsWidget.h"

#include "player/RecordingSchedule.h"
#include "repositories/util/DatePattern.h"
#include "store/Settings.h"
#include "views/base/UiText.h"
#include "views/setting/ScheduledRecordingRow.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/ClockText.h"
#include "views/widgets/DialogOverlay.h"
#include "views/widgets/Popups.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// "Today", "Tomorrow" or the weekday and date, then the start and end times.
QString recordingWhen(const ScheduledRecording &entry, const QDateTime &now, const QString &pattern)
{
    // Both times are turned to local time before their dates are compared, so "Today" follows the
    // local calendar day.
    const QDate day = entry.start.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    const QString dayText = day == today              ? uiText("today", "Today")
                            : day == today.addDays(1) ? uiText("tomorrow", "Tomorrow")
                                                      : DatePattern::format(entry.start, QStringLiteral("EEE, MMM dd"));
    return dayText + QStringLiteral(", ") + ClockText::format(entry.start.toLocalTime(), pattern) +
           QStringLiteral(" - ") + ClockText::format(entry.end.toLocalTime(), pattern);
}

ScheduledRecordingRow::Texts recordingTexts(const RecordingSchedule &schedule, const ScheduledRecording &entry,
                                            const QString &pattern)
{
    ScheduledRecordingRow::Texts texts;
    // A programme without a title is shown by its channel name.
    texts.programme = entry.programme.isEmpty() ? entry.channel : entry.programme;
    texts.detail = entry.channel + QStringLiteral("  \u00B7  ") + recordingWhen(entry, schedule.now(), pattern);
    switch (entry.state) {
    case ScheduledRecording::State::waiting:
        // A waiting recording's status is only its clash text from the schedule, in amber.
        texts.status = schedule.clashText(entry);
        texts.statusColour = AppColors::kAmber;
        break;
    case ScheduledRecording::State::recording:
        texts.status = uiText("recording_now", "Recording now");
        // While recording, any clash text is added in parentheses after "Recording now".
        if (const QString clash = schedule.clashText(entry); !clash.isEmpty())
            texts.status += QStringLiteral(" (") + clash + QLatin1Char(')');
        texts.statusColour = AppColors::kRed;
        break;
    case ScheduledRecording::State::done:
        // A note stored on the entry replaces the default text for finished and failed recordings.
        texts.status = entry.note.isEmpty() ? uiText("recorded", "Recorded") : entry.note;
        texts.statusColour = AppColors::white(70);
        break;
    case ScheduledRecording::State::failed:
        texts.status = entry.note.isEmpty() ? uiText("recording_failed", "Not recorded") : entry.note;
        texts.statusColour = AppColors::kRed;
        break;
    }
    return texts;
}

} // namespace

SettingRecordingsWidget::SettingRecordingsWidget(RecordingSchedule *schedule, std::shared_ptr<Settings> settings,
                                                 QWidget *parent)
    : QWidget(parent), m_schedule(schedule), m_settings(std::move(settings)), m_scroll(new QScrollArea(this)),
      m_content(new QWidget), m_empty(new QLabel(this)), m_hint(new QLabel(this))
{
    setObjectName(QStringLiteral("settingRecordingsWidget"));
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_content->setObjectName(QStringLiteral("recordingRows"));
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; border: none; }"
        "#qt_scrollarea_viewport, #recordingRows { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,90); border-radius: 3px; min-height: 30px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    m_rowsLayout = new QVBoxLayout(m_content);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    // Rows are inserted above this trailing stretch, which keeps them at the top when they fill
    // less than the view.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_content);
    Popups::setScrollBehavior(m_scroll);
    column->addWidget(m_scroll, 1);

    const AppFonts::TextStyle emptyStyle = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge);
    m_empty->setObjectName(QStringLiteral("noRecordings"));
    m_empty->setText(uiText("no_scheduled_recordings",
                            "No recordings are scheduled. A programme still to come can be recorded from "
                            "its channel's catch-up list."));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(emptyStyle.font());
    m_empty->setStyleSheet(QStringLiteral("color: rgba(255,255,255,180); padding: 0 30px;"));
    column->addWidget(m_empty, 1);

    auto *hint = new QLabel(uiText("scheduled_recordings_hint", "Delete or Enter removes the highlighted one"), this);
    hint->setObjectName(QStringLiteral("recordingsHint"));
    const AppFonts::TextStyle hintStyle = AppFonts::textDarkTheme(AppFonts::Style::BodySmall).withSize(13);
    hint->setFont(hintStyle.font());
    hint->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140);"));
    hint->setAlignment(Qt::AlignRight);
    column->addWidget(hint);

    // The list is rebuilt on each change the schedule reports.
    if (m_schedule)
        connect(m_schedule, &RecordingSchedule::changed, this, &SettingRecordingsWidget::rebuild);
    rebuild();
    refocus();
}

void SettingRecordingsWidget::rebuild()
{
    // The highlight stays on the same recording, or on the row where it was.
    const QString kept = idAt(m_highlighted);
    const int keptRow = m_highlighted;
    // Rows are deleted and made anew rather than updated, so each row's lambdas can capture its
    // index, which stays valid until the next rebuild.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_ids.clear();

    QList<const ScheduledRecording *> entries;
    if (m_schedule)
        for (const ScheduledRecording &entry : m_schedule->entries())
            entries.append(&entry);
    // stable_sort keeps the schedule's order among recordings that start at the same time.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScheduledRecording *a, const ScheduledRecording *b) { return a->start < b->start; });
    // Without settings the twelve-hour clock pattern is used.
    const QString pattern =
        m_settings ? m_settings->clockPattern() : Settings::clockPattern(Settings::TimeFormat::TwelveHour);
    for (const ScheduledRecording *entry : std::as_const(entries)) {
        const int index = int(m_rows.size());
        auto *row = new ScheduledRecordingRow(recordingTexts(*m_schedule, *entry, pattern), m_content);
        row->setObjectName(QStringLiteral("recordingRow%1").arg(index));
        connect(row, &ScheduledRecordingRow::hovered, this, [this, index] { highlight(index); });
        connect(row, &ScheduledRecordingRow::removeClicked, this, [this, index] { askToRemove(index); });
        // Inserting at the row's index places it before the stretch added in the constructor.
        m_rowsLayout->insertWidget(index, row);
        m_rows.append(row);
        m_ids.append(entry->id);
    }
    m_scroll->setVisible(!m_rows.isEmpty());
    m_empty->setVisible(m_rows.isEmpty());
    m_hint->setVisible(!m_rows.isEmpty());

    m_highlighted = -1;
    // If the kept recording is gone, the old row number is clamped: with row 4 highlighted in 5
    // rows and that recording removed, 4 rows remain and qBound gives row 3, the new last. With
    // nothing highlighted before, keptRow is -1 and row 0 is chosen.
    const qsizetype same = m_ids.indexOf(kept);
    if (same >= 0)
        highlight(int(same));
    else if (!m_rows.isEmpty())
        highlight(qBound(0, keptRow, int(m_rows.size()) - 1));
}

void SettingRecordingsWidget::highlight(int index)
{
    // Out-of-range indexes do nothing, so Up on the first row and Down on the last leave the
    // highlight where it is.
    if (index < 0 || index >= count())
        return;
    m_highlighted = index;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setHighlighted(i == index);
    // Zero margins scroll just enough to show the whole row.
    m_scroll->ensureWidgetVisible(m_rows[index], 0, 0);
}

void SettingRecordingsWidget::askToRemove(int index)
{
    const QString id = idAt(index);
    // m_asking stops a second question from opening while one is already on screen.
    if (id.isEmpty() || !m_schedule || m_asking)
        return;
    highlight(index);
    const ScheduledRecording *entry = nullptr;
    // The entry is looked up again by id, so the question names the recording as it is now and a
    // recording gone since the last rebuild is skipped.
    for (const ScheduledRecording &candidate : m_schedule->entries())
        if (candidate.id == id)
            entry = &candidate;
    if (!entry)
        return;
    // A recording under way gets a question that says it will also be stopped.
    const bool running = entry->state == ScheduledRecording::State::recording;
    const QString name = entry->programme.isEmpty() ? entry->channel : entry->programme;
    const QString question =
        running ? uiText("stop_scheduled_recording", "Stop recording \"%1\" now and remove it from the list?")
                : uiText("remove_scheduled_recording", "Remove \"%1\" from the scheduled recordings?");
    // The yes action holds the id and a guarded pointer, not the row index, so it removes the
    // right recording even after a rebuild and does nothing once this widget is deleted.
    QPointer<SettingRecordingsWidget> self(this);
    DialogOverlay *dialog = Popups::showYesNoAlertDialog(this, uiText("scheduled_recordings", "Scheduled Recordings"),
                                                         question.arg(name), 250, [self, id] {
                                                             if (self && self->m_schedule)
                                                                 self->m_schedule->remove(id);
                                                         });
    // If no dialog came back, m_asking stays false and no question blocks the next one.
    if (!dialog)
        return;
    // However the question closes (yes, no, Escape, a click outside), the keyboard comes back.
    m_asking = true;
    connect(dialog, &DialogOverlay::dismissed, this, [this] {
        m_asking = false;
        refocus();
    });
}

void SettingRecordingsWidget::refocus()
{
    QPointer<SettingRecordingsWidget> self(this);
    // The guarded pointer skips the call when the widget was deleted during the delay, and a
    // hidden widget does not take focus.
    QTimer::singleShot(kFocusDelayMs, this, [self] {
        if (self && self->isVisible())
            self->setFocus(Qt::OtherFocusReason);
    });
}

void SettingRecordingsWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        // From no highlight (-1), Down goes to row 0.
        highlight(m_highlighted + 1);
        break;
    case Qt::Key_Up:
        highlight(m_highlighted - 1);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // All four keys open the same question for the highlighted row.
        askToRemove(m_highlighted);
        break;
    default:
        // Escape and the rest go on to the dialog.
        event->ignore();
        return;
    }
    // Only handled keys are accepted, so they stop here.
    event->accept();
}

bool SettingRecordingsWidget::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab are consumed without moving focus, so the keyboard stays on the list.
    return true;
}
