#pragma once

#include "blocs/catalogue/ChannelNumbers.h"
#include "blocs/content/ContentState.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QTimer;

// A channel number typed with the digit keys. The digits show at once; the number is taken on
// Enter, when no digit came for kWaitMs, or at once when no longer number of the list starts
// with the digits typed; Escape (cancel) drops them. At most kMaxDigits digits. The wait runs on
// a timer the entry is given (tests give one they fire themselves), or on a QTimer of its own.
class ChannelNumberEntry final : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxDigits = 5;
    static constexpr int kWaitMs = 2000;

    // The wait: start (again) for ms, or stop. The entry calls timeout() when it runs out.
    struct Timer {
        std::function<void(int ms)> start;
        std::function<void()> stop;
    };

    explicit ChannelNumberEntry(QObject *parent = nullptr);
    ChannelNumberEntry(Timer timer, QObject *parent = nullptr);

    // The numbers of the list the entry zaps in.
    void setNumbers(ChannelNumbers numbers) { m_numbers = std::move(numbers); }
    const ChannelNumbers &numbers() const { return m_numbers; }

    // A digit key; false when the entry ignored it (a sixth digit).
    bool pressDigit(int digit);
    // Enter: takes the digits typed; false when there were none.
    bool take();
    // Escape: drops the digits; false when there were none.
    bool cancel();
    // The wait ran out.
    void timeout();

    bool isActive() const { return !m_digits.isEmpty(); }
    const QString &digits() const { return m_digits; }

signals:
    // The digits typed so far (empty: the entry closed).
    void digitsChanged(const QString &digits);
    // A number was taken: its position in the list, or -1 when no channel has it.
    void chosen(int number, int index);

private:
    void finish();

    Timer m_timer;
    QTimer *m_ownTimer = nullptr;
    ChannelNumbers m_numbers;
    QString m_digits;
};
