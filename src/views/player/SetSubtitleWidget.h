#pragma once

#include "player/VideoPlayer.h"

#include <QList>
#include <QWidget>

#include <functional>

class CheckItem;
class QPushButton;
class QScrollArea;

// The track list of the subtitle and audio dialogs: one row per track ("Off", "Auto" or the
// language in capitals), the mark on the current track; OK closes the dialog and reports the
// marked index, Cancel only closes it.
class SetSubtitleWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollMs = 300;

    SetSubtitleWidget(const QList<MediaTrack> &tracks, int currentIndex, std::function<void(int index)> onChoose,
                      QWidget *parent = nullptr);

    int markedIndex() const { return m_marked; }
    CheckItem *row(int index) const { return m_rows.value(index); }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QScrollArea *scrollArea() const { return m_scroll; }

    static QString trackLabel(const MediaTrack &track);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void mark(int index);
    void closeDialog();

    QList<CheckItem *> m_rows;
    int m_marked;
    std::function<void(int)> m_onChoose;
    QScrollArea *m_scroll;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_laidOut = false;
};
