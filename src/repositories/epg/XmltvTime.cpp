/*
 * Converts between XMLTV time texts and Unix seconds using only calendar arithmetic.
 * parseXmltvTime reads the fixed-width digit fields with digitsAt, turns the date into a day count
 * with daysFromCivil, adds the time of day and then subtracts any "+HHMM" or "-HHMM" offset.
 * utcIsoTime runs the inverse day-count-to-date arithmetic and prints the result with a closing
 * "Z".
 */
#include "repositories/epg/XmltvTime.h"

#include <QByteArray>

#include <cstdio>

namespace {

// Reads exactly count digits starting at at. Gives false when the text is too short or a character
// is not a digit; value may then hold a partial number.
bool digitsAt(std::string_view text, size_t at, size_t count, int &value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 year, int month, int day)
{
    // Months are counted from March, so January and February belong to the year before and a leap
    // day is the last day of its year. Worked: 1970-01-01 gives year 1969, era 4, yearOfEra 369,
    // dayOfYear 306 and dayOfEra 135080, and 4·146097 + 135080 − 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

std::optional<qint64> parseXmltvTime(std::string_view text)
{
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digitsAt(text, 0, 4, year) || !digitsAt(text, 4, 2, month) || !digitsAt(text, 6, 2, day))
        return std::nullopt;
    size_t at = 8;
    // The parts are optional from the right. The first pair that is missing or not two digits ends
    // the loop, leaving that part and the later ones at 0.
    for (int *part : {&hour, &minute, &second}) {
        if (!digitsAt(text, at, 2, *part))
            break;
        at += 2;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    qint64 seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        int hours = 0, minutes = 0;
        // Worked: "19700101120000 +0200" gives 43200 before the offset and 43200 − 7200 = 36000
        // after it. Text after the four offset digits is not looked at.
        if (!digitsAt(text, at + 1, 2, hours) || !digitsAt(text, at + 3, 2, minutes) || minutes > 59)
            return std::nullopt;
        // Local time = UTC + offset.
        seconds -= sign * (hours * 3600 + minutes * 60);
    }
    return seconds;
}

QByteArray utcIsoTime(qint64 seconds)
{
    qint64 days = seconds / 86400;
    qint64 rest = seconds % 86400;
    // Division truncates toward zero, so a negative remainder is moved into the day before. For
    // example, −1 gives days −1 and rest 86399, which prints as 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01.
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char buffer[32];
    const int length =
        std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02dT%02d:%02d:%02dZ", static_cast<long long>(year), month,
                      day, int(rest / 3600), int(rest % 3600 / 60), int(rest % 60));
    return QByteArray(buffer, length);
}
