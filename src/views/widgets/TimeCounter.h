#pragma once

#include "views/widgets/ClockText.h"

#include <QLabel>
#include <QTimer>

#include <memory>

class Settings;

// The clock of the screen headers: the local time in the chosen 12/24-hour format, redrawn
// every 10 seconds while shown and at once when the format changes.
class TimeCounter final : public QLabel {
    Q_OBJECT
public:
    static constexpr int kRedrawMs = 10000;
    // Without settings the clock shows 12 hours.
    explicit TimeCounter(std::shared_ptr<Settings> settings, QWidget *parent = nullptr);
    bool isTicking() const { return m_timer.isActive(); }
    void setClock(ClockText::Clock clock);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    std::shared_ptr<Settings> m_settings;
    ClockText::Clock m_clock;
    QTimer m_timer;
};
