#pragma once

#include <QString>

#include <functional>
#include <memory>

class Settings;

// Checks parental PINs and slows guessing down: after kFreeTries wrong PINs in a row no PIN is
// taken for 30 s, and every further wrong one doubles the wait, up to 5 min. The count and the
// end of the wait live in the settings, so quitting the program does not cut a wait short. A
// right PIN (taken only outside a wait) clears the count.
class PinGuard final {
public:
    static constexpr int kFreeTries = 5;
    static constexpr qint64 kFirstWaitMs = 30'000;
    static constexpr qint64 kLongestWaitMs = 300'000;

    enum class Outcome { Accepted, Wrong, Waiting };
    struct Result {
        Outcome outcome = Outcome::Wrong;
        // The wait now in force (Waiting, or Wrong when this try started one), else 0.
        qint64 waitMs = 0;
    };

    // The clock answers ms since the epoch; the system clock when empty.
    explicit PinGuard(std::shared_ptr<Settings> settings, std::function<qint64()> clock = {});

    // How long until the next PIN is taken; 0 when one is taken now.
    qint64 remainingWaitMs() const;
    // Checks `pin` against the PIN in force. During a wait nothing is compared or counted.
    Result check(const QString &pin);
    // "0:30", "4:05": the wait as minutes and seconds, rounded up to the second.
    static QString waitText(qint64 ms);

    std::shared_ptr<Settings> settings() const { return m_settings; }

private:
    qint64 now() const;

    std::shared_ptr<Settings> m_settings;
    std::function<qint64()> m_clock;
};
