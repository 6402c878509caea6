#pragma once

#include <QLabel>
#include <QTimer>

// The clock of the screen headers: the local time in the chosen 12/24-hour format, redrawn
// every 10 seconds while shown.
class TimeCounter final : public QLabel {
    Q_OBJECT
public:
    static constexpr int kRedrawMs = 10000;
    explicit TimeCounter(QWidget *parent = nullptr);
    bool isTicking() const { return m_timer.isActive(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    QTimer m_timer;
};
