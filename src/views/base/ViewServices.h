#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// What the shared widgets and pop-ups read from the rest of the program: translated texts, the
// PIN in force, the clock format and the clock itself. The root wires these to the utility
// service; until then they fall back to the English defaults, the configured default PIN, a
// 12-hour clock and the system time.
struct ViewServices final {
    std::function<QString(const QString &key, const QString &fallback)> text;
    std::function<QString()> lockCode;
    std::function<QString()> timeFormat;
    std::function<QDateTime()> now;

    static ViewServices &instance();
    // Puts every hook back to its fallback.
    static void reset();

    static QString getText(const QString &key, const QString &fallback) { return instance().text(key, fallback); }
};
