/*
 * Formats and reads dates with the letter patterns described in DatePattern.h, without relying on
 * Qt's own pattern letters. tokenize splits a pattern into letter runs and literal text. format
 * turns each run into date text, using the given locale or interfaceLocale. toQtFormat turns each
 * run into the matching QDateTime format token, and parseLocal parses with that converted pattern
 * in the C locale.
 */
#include "repositories/util/DatePattern.h"

#include "core/AppValues.h"

#include <functional>

namespace DatePattern {

namespace {

// Only ASCII letters start a field. Any such letter forms a field even when format gives it no
// meaning.
bool isPatternLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Splits the pattern into runs of one letter (handed to `field` with the run length) and literal
// text (handed to `literal`).
void tokenize(const QString &pattern, const std::function<void(QChar, int)> &field,
              const std::function<void(const QString &)> &literal)
{
    // Outside quotes, "''" is one literal quote. A lone quote opens literal text up to the next
    // single quote, and "''" inside it is a quote. For "hh 'o''clock' a" this gives field h×2, "
    // ", "o'clock", " ", field a×1.
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                literal(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString text;
            ++i;
            // A quote that is never closed makes the rest of the pattern literal.
            while (i < pattern.size()) {
                if (pattern.at(i) == u'\'') {
                    if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += pattern.at(i++);
            }
            literal(text);
        } else if (isPatternLetter(c)) {
            // One field is a run of the same letter. "MMMM" gives M with count 4, and "yyMM" gives
            // y×2 and then M×2.
            qsizetype end = i;
            while (end < pattern.size() && pattern.at(end) == c)
                ++end;
            field(c, int(end - i));
            i = end;
        } else {
            literal(QString(c));
            ++i;
        }
    }
}

QString padded(qint64 value, int width)
{
    // The width is a minimum and values are never cut: padded(5, 3) is "005" and padded(123, 2) is
    // "123".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QLocale interfaceLocale()
{
    const QString code = AppValues::instance().languageCode;
    const QLocale locale(code);
    // QLocale turns an unknown code into the C locale, which has no date names, so both that case
    // and an empty code fall back to US English.
    if (code.isEmpty() || locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString format(const QDateTime &dateTime, const QString &pattern, const QLocale &locale)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    QString out;
    const auto field = [&](QChar letter, int count) {
        switch (letter.unicode()) {
        case 'y':
            // For 2024, "yy" gives "24". Every other count gives the full year padded to the
            // count, so "y" and "yyyy" both give "2024".
            out += count == 2 ? padded(date.year() % 100, 2) : padded(date.year(), count);
            break;
        case 'M':
        case 'L':
            // Three letters give the short name and four or more give the long one. M uses the
            // name as it appears inside a date, while L uses the standalone form.
            if (count >= 3) {
                const QLocale::FormatType type = count == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
                out += letter == u'M' ? locale.monthName(date.month(), type)
                                      : locale.standaloneMonthName(date.month(), type);
            } else {
                out += padded(date.month(), count);
            }
            break;
        case 'd':
            out += padded(date.day(), count);
            break;
        case 'E':
            out += locale.dayName(date.dayOfWeek(), count >= 4 ? QLocale::LongFormat : QLocale::ShortFormat);
            break;
        case 'H':
            out += padded(time.hour(), count);
            break;
        case 'h':
            // Hour 0 shows as 12 and hour 13 as 1. k below shows 0 as 24, and K shows 0 to 11.
            out += padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, count);
            break;
        case 'k':
            out += padded(time.hour() == 0 ? 24 : time.hour(), count);
            break;
        case 'K':
            out += padded(time.hour() % 12, count);
            break;
        case 'm':
            out += padded(time.minute(), count);
            break;
        case 's':
            out += padded(time.second(), count);
            break;
        case 'S':
            // The milliseconds are first written as three digits and then cut or right-padded to
            // the count. For 45 ms, "S" gives "0", "SS" gives "04" and "SSSS" gives "0450".
            out += padded(time.msec(), 3).left(count).leftJustified(count, u'0');
            break;
        case 'a':
            out += time.hour() < 12 ? locale.amText() : locale.pmText();
            break;
        default:
            // Letters without a meaning here are kept as they are.
            out += QString(count, letter);
        }
    };
    tokenize(pattern, field, [&](const QString &text) { out += text; });
    return out;
}

QString format(const QDateTime &dateTime, const QString &pattern)
{
    return format(dateTime, pattern, interfaceLocale());
}

QString toQtFormat(const QString &pattern)
{
    QString out;
    // Counts are clamped to what QDateTime accepts. "y" and "yyy" become "yyyy", "E" becomes "ddd"
    // and "EEEE" becomes "dddd", and "a" becomes "AP".
    const auto field = [&](QChar letter, int count) {
        switch (letter.unicode()) {
        case 'y':
            out += count == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'M':
        case 'L':
            out += QString(qMin(count, 4), u'M');
            break;
        case 'd':
            out += QString(qMin(count, 2), u'd');
            break;
        case 'E':
            out += count >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            break;
        case 'H':
        case 'h':
        case 'm':
        case 's':
            out += QString(qMin(count, 2), letter);
            break;
        case 'S':
            out += count >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
            break;
        case 'a':
            out += QStringLiteral("AP");
            break;
        default:
            // Letters without a case here are quoted, so Qt reads them as literal text.
            out += u'\'' + QString(count, letter) + u'\'';
        }
    };
    const auto literal = [&](const QString &text) {
        // Every literal is quoted, so "HH:mm" becomes "HH':'mm". A lone quote becomes Qt's escaped
        // quote "''".
        if (text == QLatin1String("'"))
            out += QStringLiteral("''");
        else
            out += u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
    };
    tokenize(pattern, field, literal);
    return out;
}

std::optional<QDateTime> parseLocal(const QString &text, const QString &pattern)
{
    // The C locale makes month and day names match only in English, whatever the interface
    // language.
    const QDateTime parsed = QLocale::c().toDateTime(text, toQtFormat(pattern));
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

} // namespace DatePattern
