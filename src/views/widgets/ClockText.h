#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Times of day as the user's clock shows them.
namespace ClockText {

// The time read by clock widgets; tests give their own, the program the system clock.
using Clock = std::function<QDateTime()>;
QDateTime now(const Clock &clock);

// `time` in a clock pattern ("hh:mm a" or "HH:mm a"): a lone "a" is the AM/PM marker, written in
// capitals and in English whatever the system locale is.
QString format(const QDateTime &time, const QString &pattern);

} // namespace ClockText
