#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class RecordingSchedule;
class ScheduledRecordingRow;
class Settings;

// The recordings scheduled ahead, in time order: programme, channel, day and time, and a clash
// with the account's connections or how a recording went. Follows the schedule as it changes.
// Up and Down move the highlight; Delete, Backspace or Enter ask whether to remove the
// highlighted one (a recording under way is stopped); the mouse removes with a row's button.
class SettingRecordingsWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFocusDelayMs = 50;

    // settings gives the clock pattern of the times; either may be null.
    SettingRecordingsWidget(RecordingSchedule *schedule, std::shared_ptr<Settings> settings, QWidget *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    ScheduledRecordingRow *row(int index) const { return m_rows.value(index); }
    int highlighted() const { return m_highlighted; }
    // The id of the recording shown at index, empty when none.
    QString idAt(int index) const { return m_ids.value(index); }
    // The text shown when nothing is scheduled, while shown.
    QLabel *emptyNote() const { return m_empty; }

    void highlight(int index);
    // Asks whether to remove the recording shown at index.
    void askToRemove(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void rebuild();
    void refocus();

    QPointer<RecordingSchedule> m_schedule;
    std::shared_ptr<Settings> m_settings;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_rowsLayout;
    QLabel *m_empty;
    QLabel *m_hint;
    QList<ScheduledRecordingRow *> m_rows;
    QStringList m_ids;
    int m_highlighted = -1;
    bool m_asking = false;
};
