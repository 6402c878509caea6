#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class VideoPlayer;

// Position on the left, length on the right, in whole seconds, refreshed every second while shown.
class PlayerIndicator final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;

    explicit PlayerIndicator(VideoPlayer *player, QWidget *parent = nullptr);
    QString positionText() const;
    QString durationText() const;
    bool isTicking() const { return m_timer.isActive(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    QPointer<VideoPlayer> m_player;
    QLabel *m_position;
    QLabel *m_duration;
    QTimer m_timer;
};
