/*
 * Builds the address of a past programme on a channel with catch-up. catchupAddress checks the
 * channel and programme, picks a pattern by the channel's catch-up mode (given as the source, or
 * derived from the live address by flussonicPattern or xtreamPattern), then fill replaces its
 * placeholders. Times carries the shifted start and end, the present, the zone and the catch-up id
 * from catchupAddress into valueOf, which answers one placeholder at a time. shortFormat and
 * longFormat turn a time into text with one-letter or repeated-letter codes.
 */
#include "repositories/content/m3u/CatchupUrl.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>

namespace {

// start and end are seconds since the epoch after the channel's shift; end is start plus the part
// of the programme already aired; zone applies to calendar fields unless a placeholder asks for
// ":utc".
struct Times final {
    qint64 start = 0;
    qint64 end = 0;
    qint64 now = 0;
    QTimeZone zone;
    QString catchupId;
};

QDateTime at(qint64 seconds, const QTimeZone &zone)
{
    return QDateTime::fromSecsSinceEpoch(seconds, zone);
}

// Zero-pads to at least two digits: 7 gives "07"; larger values keep all their digits.
QString two(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The value of one format letter: Y m d H M S (short form) or yyyy MM dd HH mm ss (long form).
QString field(const QDateTime &time, QChar letter)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    // Any other letter answers an empty string, which shortFormat takes as "copy the character".
    switch (letter.unicode()) {
    case 'Y':
        return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    case 'm':
        return two(date.month());
    case 'd':
        return two(date.day());
    case 'H':
        return two(clock.hour());
    case 'M':
        return two(clock.minute());
    case 'S':
        return two(clock.second());
    default:
        return {};
    }
}

// "Y-m-d:H-M": each letter Y m d H M S becomes its field, anything else stays.
QString shortFormat(const QString &format, const QDateTime &time)
{
    QString out;
    // With "H-M" at 09:05 this gives "09-05"; the "-" has no field and is copied.
    for (const QChar c : format) {
        const QString value = field(time, c);
        out += value.isEmpty() ? QString(c) : value;
    }
    return out;
}

// "yyyy-MM-dd HH:mm:ss": the long letters, anything else stays.
QString longFormat(const QString &format, const QDateTime &time)
{
    // The six patterns are tried in order at each position. Case tells month "MM" from minute
    // "mm". An unmatched character is copied alone, so "HH:mm" at 09:05 gives "09:05".
    static const struct {
        const char *pattern;
        char letter;
    } fields[] = {{"yyyy", 'Y'}, {"MM", 'm'}, {"dd", 'd'}, {"HH", 'H'}, {"mm", 'M'}, {"ss", 'S'}};
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        bool matched = false;
        for (const auto &f : fields) {
            const QLatin1StringView pattern(f.pattern);
            if (QStringView(format).mid(i).startsWith(pattern)) {
                out += field(time, QLatin1Char(f.letter));
                i += pattern.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            out += format[i++];
    }
    return out;
}

// A divisor as in "{duration:60}"; 0 when unreadable.
qint64 divisor(QStringView text)
{
    bool ok = false;
    // "60" gives 60; "0", "-5" or "x" give 0, which valueOf treats as not a placeholder.
    const qint64 value = text.toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

// The value of the placeholder whose name (between the braces) is `name`; null when it is not one.
QString valueOf(QStringView name, bool dollar, const Times &times)
{
    const QTimeZone utc = QTimeZone::utc();
    const qint64 duration = times.end - times.start;
    // A null result means "not a placeholder" and fill keeps the text as written.
    if (dollar) {
        if (name == u"start")
            return QString::number(times.start);
        if (name == u"end")
            return QString::number(times.end);
        if (name == u"now" || name == u"timestamp")
            return QString::number(times.now);
        if (name == u"duration")
            return QString::number(duration);
        // "(b)" formats the start and "(e)" the end with the long letters, as in
        // "${(b)HH:mm:utc}", where ":utc" switches to UTC.
        if (name.startsWith(u"(b)") || name.startsWith(u"(e)")) {
            QStringView format = name.mid(3);
            QTimeZone zone = times.zone;
            if (format.endsWith(u":utc")) {
                format.chop(4);
                zone = utc;
            }
            const qint64 seconds = name.startsWith(u"(b)") ? times.start : times.end;
            return longFormat(format.toString(), at(seconds, zone));
        }
        return {};
    }
    if (name == u"utc" || name == u"start")
        return QString::number(times.start);
    if (name == u"utcend" || name == u"end")
        return QString::number(times.end);
    if (name == u"lutc" || name == u"now" || name == u"timestamp")
        return QString::number(times.now);
    if (name == u"duration")
        return QString::number(duration);
    if (name == u"catchup-id")
        return times.catchupId;
    // A lone letter such as {H} formats the start in the channel's zone.
    if (name.size() == 1 && QStringLiteral("YmdHMS").contains(name[0]))
        return field(at(times.start, times.zone), name[0]);
    const qsizetype colon = name.indexOf(u':');
    if (colon > 0) {
        const QStringView key = name.left(colon);
        QStringView format = name.mid(colon + 1);
        // Whole seconds divided by the divisor: a 3600 s duration with "{duration:60}" gives 60;
        // offset is now minus the shifted start, so 5400 s ago with "{offset:1}" gives 5400.
        if (key == u"duration" || key == u"offset") {
            const qint64 by = divisor(format);
            if (by == 0)
                return {};
            return QString::number((key == u"duration" ? duration : times.now - times.start) / by);
        }
        // Other "key:format" names format the chosen time with the short letters, e.g.
        // "{start:H-M}" at 09:05 gives "09-05".
        qint64 seconds = 0;
        if (key == u"utc" || key == u"start")
            seconds = times.start;
        else if (key == u"utcend" || key == u"end")
            seconds = times.end;
        else if (key == u"lutc" || key == u"now")
            seconds = times.now;
        else
            return {};
        QTimeZone zone = times.zone;
        if (format.endsWith(u":utc")) {
            format.chop(4);
            zone = utc;
        }
        return shortFormat(format.toString(), at(seconds, zone));
    }
    return {};
}

// Replaces every "{name}" and "${name}" that is a placeholder; others stay as written.
QString fill(const QString &pattern, const Times &times)
{
    QString out;
    out.reserve(pattern.size() + 32);
    qsizetype i = 0;
    while (i < pattern.size()) {
        // A "$" counts only when "{" follows it. For "${utc}", which the dollar form does not
        // know, the "$" is copied and the next pass reads "{utc}" as a brace placeholder.
        const bool dollar = pattern[i] == u'$' && i + 1 < pattern.size() && pattern[i + 1] == u'{';
        if (pattern[i] == u'{' || dollar) {
            const qsizetype open = dollar ? i + 1 : i;
            const qsizetype close = pattern.indexOf(u'}', open + 1);
            // With no closing brace, or an unknown name, only this character is copied; the scan
            // goes on inside the braces, so later placeholders there are still filled.
            if (close > open) {
                const QString value = valueOf(QStringView(pattern).mid(open + 1, close - open - 1), dollar, times);
                if (!value.isNull()) {
                    out += value;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += pattern[i++];
    }
    return out;
}

// Live address split at its query: "http://h/p/name.m3u8" and "?a=b".
struct Split final {
    QString path;
    QString query;
};

Split splitQuery(const QString &url)
{
    // The query keeps its "?"; without one the query is empty.
    const qsizetype mark = url.indexOf(u'?');
    return mark < 0 ? Split{url, {}} : Split{url.left(mark), url.mid(mark)};
}

// The archive address of a media server that serves it beside the live stream.
QString flussonicPattern(const QString &streamUrl)
{
    const Split split = splitQuery(streamUrl);
    const qsizetype slash = split.path.lastIndexOf(u'/');
    // The last "/" must come after the scheme's "//", so an address with no path gives no pattern.
    if (slash < 0 || split.path.indexOf(QLatin1String("://")) + 2 >= slash)
        return {};
    const QString base = split.path.left(slash + 1);
    const QString last = split.path.mid(slash + 1);
    // ".../mpegts" becomes ".../timeshift_abs-{utc}.ts", ".../index.m3u8" becomes
    // ".../timeshift_rel-{offset:1}.m3u8" and ".../name.m3u8" becomes
    // ".../name-timeshift_rel-{offset:1}.m3u8"; the query is put back after.
    if (last == QLatin1String("mpegts"))
        return base + QStringLiteral("timeshift_abs-{utc}.ts") + split.query;
    if (last == QLatin1String("index.m3u8"))
        return base + QStringLiteral("timeshift_rel-{offset:1}.m3u8") + split.query;
    if (last.endsWith(QLatin1String(".m3u8")) && last.size() > 5)
        return base + last.chopped(5) + QStringLiteral("-timeshift_rel-{offset:1}.m3u8") + split.query;
    return {};
}

// An account's timeshift path from its live address ".../live/USER/PASS/ID.ts" or ".../USER/PASS/ID".
QString xtreamPattern(const QString &streamUrl)
{
    const QUrl url(splitQuery(streamUrl).path);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // The last three path segments are user, password and id, so ".../live/u/p/7.ts" and
    // ".../u/p/7" both give u, p and 7; the live query is dropped.
    QStringList parts = url.path().split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return {};
    parts = parts.mid(parts.size() - 3);
    QString id = parts[2];
    QString extension = QStringLiteral(".ts");
    const qsizetype dot = id.lastIndexOf(u'.');
    // The extension becomes ".m3u8" only for an id ending in m3u8 in any case; otherwise ".ts".
    if (dot > 0) {
        if (id.mid(dot + 1).compare(QLatin1String("m3u8"), Qt::CaseInsensitive) == 0)
            extension = QStringLiteral(".m3u8");
        id = id.left(dot);
    }
    QUrl root = url;
    root.setPath(QString());
    return root.toString(QUrl::FullyEncoded) + QStringLiteral("/timeshift/") + parts[0] + u'/' + parts[1] +
           QStringLiteral("/{duration:60}/{Y}-{m}-{d}:{H}-{M}/") + id + extension;
}

} // namespace

bool inCatchupWindow(int days, qint64 start, qint64 now)
{
    // Both bounds are strict: with 3 days a start exactly 259200 s before now is outside; 0 or
    // fewer days never match.
    return days > 0 && start < now && start > now - qint64(days) * 86400;
}

CatchupAddress catchupAddress(const ChannelCatchup &catchup, const QString &streamUrl,
                              const CatchupProgramme &programme, qint64 now, const QTimeZone &zone)
{
    // The checks run in order and the first failure gives an empty address with its reason.
    if (catchup.days <= 0)
        return {{}, QStringLiteral("the channel has no catch-up")};
    if (programme.stop <= programme.start)
        return {{}, QStringLiteral("the programme has no length")};
    if (programme.start >= now)
        return {{}, QStringLiteral("the programme has not started yet")};
    if (!inCatchupWindow(catchup.days, programme.start, now))
        return {{}, QStringLiteral("the programme is older than the channel's %1 days of catch-up").arg(catchup.days)};

    // No mode reads as "default"; others are trimmed and lower-cased, so " XC " works, while the
    // error below quotes the mode as written.
    const QString mode = catchup.mode.isEmpty() ? QStringLiteral("default") : catchup.mode.trimmed().toLower();
    QString pattern;
    if (mode == QLatin1String("default") || mode == QLatin1String("append")) {
        if (catchup.source.isEmpty())
            return {{}, QStringLiteral("the channel names no catch-up source")};
        // "default" takes the source as the whole pattern; "append" adds it after the live
        // address.
        pattern = mode == QLatin1String("default") ? catchup.source : streamUrl + catchup.source;
    } else if (mode == QLatin1String("shift")) {
        // "&" joins when the live address already has a query, else "?".
        pattern = streamUrl + (streamUrl.contains(u'?') ? u'&' : u'?') + QStringLiteral("utc={utc}&lutc={lutc}");
    } else if (mode == QLatin1String("flussonic") || mode == QLatin1String("flussonic-hls") ||
               mode == QLatin1String("flussonic-ts") || mode == QLatin1String("fs")) {
        pattern = flussonicPattern(streamUrl);
        if (pattern.isEmpty())
            return {{}, QStringLiteral("the stream address is not one the flussonic form knows")};
    } else if (mode == QLatin1String("xc")) {
        // A source set on the channel wins over the derived pattern.
        pattern = catchup.source.isEmpty() ? xtreamPattern(streamUrl) : catchup.source;
        if (pattern.isEmpty())
            return {{}, QStringLiteral("the stream address is not an account's live address")};
    } else if (mode == QLatin1String("vod")) {
        if (catchup.source.isEmpty())
            return {{}, QStringLiteral("the channel names no catch-up source")};
        // Refused only when the source asks for {catchup-id} and the programme has none.
        if (programme.catchupId.isEmpty() && catchup.source.contains(QLatin1String("{catchup-id}")))
            return {{}, QStringLiteral("the programme has no catch-up id")};
        pattern = catchup.source;
    } else {
        return {{}, QStringLiteral("unknown catch-up mode \"%1\"").arg(catchup.mode)};
    }

    Times times;
    // Shift and correction move the start earlier: 60 and -5 minutes give 3300 s. With start 1000,
    // stop 5000 and now 3000, duration is 2000, so end is the shifted start plus 2000.
    const qint64 shift = qint64(catchup.shiftMinutes + catchup.correctionMinutes) * 60;
    const qint64 duration = std::min(programme.stop, now) - programme.start;
    times.start = programme.start - shift;
    times.end = times.start + duration;
    times.now = now;
    times.zone = catchup.utcTimes ? QTimeZone::utc() : zone;
    times.catchupId = programme.catchupId;
    return {fill(pattern, times), {}};
}
