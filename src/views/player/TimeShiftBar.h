#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class LiveRecording;
class QLabel;
class QPushButton;
class VideoPlayer;

// The live channel's time-shift row: the window the buffer holds as a strip (the picture's place
// in it, a click or drag seeks there), how far behind live the picture is ("-04:12"), the "Live"
// button, and the record button, which turns into a red dot with the recording's time and size.
class TimeShiftBar final : public QWidget {
    Q_OBJECT
public:
    TimeShiftBar(VideoPlayer *player, QWidget *parent = nullptr);

    // The recording to show (null: none); the bar follows its progress.
    void setRecording(LiveRecording *recording);
    QString behindText() const;
    QString recordingText() const;
    bool isAtLive() const;
    QPushButton *liveButton() const { return m_live; }
    QPushButton *recordButton() const { return m_record; }
    // The picture's place the strip shows, 0 (oldest) .. 1 (live edge).
    double share() const;

signals:
    void recordClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    QRectF stripRect() const;
    double positionAt(double x) const;

    QPointer<VideoPlayer> m_player;
    QPointer<LiveRecording> m_recording;
    QLabel *m_behind = nullptr;
    QPushButton *m_live = nullptr;
    QPushButton *m_record = nullptr;
    double m_dragPosition = -1;
};
