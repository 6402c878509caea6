#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// Date patterns are written the way the service and the screens name them ("yyyy-MM-dd HH:mm:ss",
// "hh:mm a", "EEEE", "MMM dd"): y year, M month (MMM short name, MMMM long name), d day,
// E weekday name (EEEE long), H hour 0-23, h hour 1-12, k hour 1-24, K hour 0-11, m minute,
// s second, S fraction of a second, a the AM/PM marker, '...' literal text ('' is a quote).
// Every date shown or read goes through here, so the pattern letters mean the same everywhere.
namespace DatePattern {

// The locale of the interface language (AppValues::languageCode); English when the language is
// unknown or has no date names.
QLocale interfaceLocale();

// The date written with the pattern; names and the AM/PM marker in the given locale.
QString format(const QDateTime &dateTime, const QString &pattern, const QLocale &locale);
// The same in the interface language.
QString format(const QDateTime &dateTime, const QString &pattern);

// The same pattern in QDateTime's own format language.
QString toQtFormat(const QString &pattern);

// Reads a text written with the pattern as a local time (English names); nullopt when the text
// does not match.
std::optional<QDateTime> parseLocal(const QString &text, const QString &pattern);

} // namespace DatePattern
