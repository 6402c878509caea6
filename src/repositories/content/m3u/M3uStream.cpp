/*
 * Reads the request headers and catch-up rules of an M3U playlist's streams. readM3uPlaylistStream
 * reads the "#EXTM3U" line once, with the user's settings under the playlist's own.
 * readM3uEntryStream then starts each channel from that result and applies, in order, the
 * "#EXTINF" attributes, the option lines and the "|" suffix of the address line. The playlist's
 * headers come under all of these. shareChannelStream lets consecutive channels with equal streams
 * hold one shared object. CatchupReader keeps the state one line's catch-up attributes need, and
 * its finish() runs after that line's attributes are all read.
 */
#include "repositories/content/m3u/M3uStream.h"

#include "repositories/content/m3u/M3uText.h"
#include "repositories/epg/GuidePlaylist.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace m3u;

namespace {

// Decodes the bytes as UTF-8.
QString latin(Bytes text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QByteArrayView view(Bytes text)
{
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

bool equalsNoCase(Bytes a, Bytes b)
{
    return view(a).compare(view(b), Qt::CaseInsensitive) == 0;
}

// The header name as it is usually written, for the names playlists spell in lower case.
QByteArray headerName(Bytes name)
{
    name = trimmed(name);
    // Matching ignores case, so "USER-AGENT" becomes "User-Agent" and both "referer" and
    // "referrer" become "Referer"; any other name is kept trimmed, as written.
    if (equalsNoCase(name, "user-agent"))
        return QByteArrayLiteral("User-Agent");
    if (equalsNoCase(name, "referer") || equalsNoCase(name, "referrer"))
        return QByteArrayLiteral("Referer");
    if (equalsNoCase(name, "origin"))
        return QByteArrayLiteral("Origin");
    return bytesOf(name);
}

// A header value must stay one line.
bool usableValue(const QByteArray &value)
{
    return !value.contains('\n') && !value.contains('\r') && !value.contains('\0');
}

void setHeader(StreamHeaders &headers, const QByteArray &name, const QByteArray &value)
{
    // A header whose name is empty or holds ':', or whose name or value holds a line break or NUL,
    // is silently dropped.
    if (!name.isEmpty() && usableValue(name) && !name.contains(':') && usableValue(value))
        headers.set(name, value);
}

// Catch-up attributes as they are met on a line; finish() applies the older spellings of the days.
struct CatchupReader final {
    ChannelCatchup &catchup;
    // Set once "catchup-days" is seen, so it wins over "tvg-rec" and "timeshift" wherever they
    // stand on the line.
    bool ownDays = false;
    int recordDays = 0;
    int timeshiftDays = 0;

    // True when the attribute is one of the catch-up ones.
    bool take(Bytes name, Bytes value)
    {
        // Both spellings fill the same lower-cased mode, and a later one overwrites an earlier
        // one.
        if (name == "catchup" || name == "catchup-type") {
            catchup.mode = latin(trimmed(value)).toLower();
        } else if (name == "catchup-source") {
            catchup.source = latin(trimmed(value));
        } else if (name == "catchup-days") {
            catchup.days = leadingNumber(value, 0);
            ownDays = true;
        } else if (name == "tvg-rec") {
            recordDays = leadingNumber(value, 0);
        } else if (name == "timeshift") {
            timeshiftDays = leadingNumber(value, 0);
        } else if (name == "catchup-correction") {
            // Hours in, minutes out: "+1.5" gives (1*60*10 + 5*60 + 5) / 10 = 90; malformed text
            // or more than 24 hours gives 0.
            catchup.correctionMinutes = guideShiftMinutes(view(value));
        } else if (name == "tvg-shift") {
            catchup.shiftMinutes = guideShiftMinutes(view(value));
        } else {
            return false;
        }
        return true;
    }
    // "timeshift" days are shift mode.
    void finish()
    {
        // "timeshift" is checked after "tvg-rec", so with both, e.g. tvg-rec=3 and timeshift=7,
        // the channel keeps 7 days and gets mode "shift" unless a mode was given.
        if (!ownDays && recordDays > 0)
            catchup.days = recordDays;
        if (!ownDays && timeshiftDays > 0) {
            catchup.days = timeshiftDays;
            if (catchup.mode.isEmpty())
                catchup.mode = QStringLiteral("shift");
        }
    }
};

// "#EXTVLCOPT:http-user-agent=..." (also "#EXTVLCOPT--http-user-agent=...") and "#EXTHTTP:{...}".
void readOptionLine(Bytes line, StreamHeaders &headers)
{
    constexpr Bytes vlc = "#EXTVLCOPT";
    constexpr Bytes http = "#EXTHTTP:";
    // The ':' is optional and leading dashes are skipped, so both spellings reach the same key;
    // keys other than these three are ignored.
    if (line.substr(0, vlc.size()) == vlc) {
        Bytes rest = line.substr(vlc.size());
        if (!rest.empty() && rest.front() == ':')
            rest.remove_prefix(1);
        while (!rest.empty() && rest.front() == '-')
            rest.remove_prefix(1);
        const size_t equals = rest.find('=');
        if (equals == Bytes::npos)
            return;
        const Bytes key = trimmed(rest.substr(0, equals));
        const QByteArray value = bytesOf(trimmed(rest.substr(equals + 1)));
        if (key == "http-user-agent")
            setHeader(headers, QByteArrayLiteral("User-Agent"), value);
        else if (key == "http-referrer" || key == "http-referer")
            setHeader(headers, QByteArrayLiteral("Referer"), value);
        else if (key == "http-origin")
            setHeader(headers, QByteArrayLiteral("Origin"), value);
    } else if (line.substr(0, http.size()) == http) {
        // Text that is not a JSON object yields an empty object and adds nothing; only string
        // values become headers.
        const QJsonObject object = QJsonDocument::fromJson(bytesOf(line.substr(http.size()))).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.value().isString())
                setHeader(headers, headerName(Bytes(it.key().toUtf8().toStdString())), it.value().toString().toUtf8());
    }
}

// "name=value&name=value" after the address's "|", values URL-encoded.
void readAddressSuffix(Bytes suffix, StreamHeaders &headers)
{
    size_t from = 0;
    // Pairs are split on '&' and both halves are percent-decoded; a pair without '=' is skipped.
    while (from < suffix.size()) {
        size_t end = suffix.find('&', from);
        if (end == Bytes::npos)
            end = suffix.size();
        const Bytes pair = suffix.substr(from, end - from);
        const size_t equals = pair.find('=');
        if (equals != Bytes::npos) {
            const QByteArray name =
                headerName(Bytes(QByteArray::fromPercentEncoding(bytesOf(pair.substr(0, equals))).toStdString()));
            setHeader(headers, name, QByteArray::fromPercentEncoding(bytesOf(pair.substr(equals + 1))));
        }
        from = end + 1;
    }
}

} // namespace

M3uPlaylistStream readM3uPlaylistStream(std::string_view header, const M3uUserSettings &user)
{
    M3uPlaylistStream playlist;
    // The user's UTC choice is the starting value, because no header attribute sets it.
    playlist.catchup.utcTimes = user.catchupUtc;
    CatchupReader catchup{playlist.catchup};
    eachAttribute(header, [&](Bytes name, Bytes value) {
        if (catchup.take(name, value))
            return;
        if (name == "user-agent" || name == "http-user-agent")
            setHeader(playlist.headers, QByteArrayLiteral("User-Agent"), bytesOf(trimmed(value)));
        else if (name == "referrer" || name == "http-referrer" || name == "referer")
            setHeader(playlist.headers, QByteArrayLiteral("Referer"), bytesOf(trimmed(value)));
    });
    // Runs only after every attribute, so the order of the days attributes on the line does not
    // matter.
    catchup.finish();
    StreamHeaders fromUser;
    if (!user.userAgent.isEmpty())
        setHeader(fromUser, QByteArrayLiteral("User-Agent"), user.userAgent);
    if (!user.referrer.isEmpty())
        setHeader(fromUser, QByteArrayLiteral("Referer"), user.referrer);
    // The playlist's own header values stay above the user's.
    playlist.headers.fillFrom(fromUser);
    return playlist;
}

M3uPlaylistStream readM3uPlaylistStreamOfText(std::string_view text, const M3uUserSettings &user)
{
    return readM3uPlaylistStream(headerLine(text), user);
}

std::string_view m3uAddressOf(std::string_view addressLine)
{
    const size_t bar = addressLine.find('|');
    return bar == Bytes::npos ? addressLine : trimmed(addressLine.substr(0, bar));
}

M3uEntryStream readM3uEntryStream(std::string_view info, std::string_view options, std::string_view addressLine,
                                  const M3uPlaylistStream &playlist)
{
    M3uEntryStream entry;
    // The entry inherits the playlist's catch-up field by field; its new reader starts without
    // ownDays, so an entry's "tvg-rec" replaces days the header gave by "catchup-days".
    entry.stream.catchup = playlist.catchup;
    CatchupReader catchup{entry.stream.catchup};
    StreamHeaders &headers = entry.stream.headers;
    eachAttribute(info, [&](Bytes name, Bytes value) {
        if (catchup.take(name, value))
            return;
        if (name == "tvg-id") {
            // The first "tvg-id" and the first non-zero channel number are kept; later ones are
            // ignored.
            if (entry.guideId.empty())
                entry.guideId = trimmed(value);
        } else if (name == "tvg-chno" || name == "channel-number" || name == "tvg-lcn") {
            if (entry.number == 0)
                entry.number = leadingNumber(value, 0);
        } else if (name == "user-agent") {
            setHeader(headers, QByteArrayLiteral("User-Agent"), bytesOf(trimmed(value)));
        }
    });
    catchup.finish();
    size_t next = 0;
    // Each option line is trimmed, so lines with Windows line ends or indentation still match
    // their prefixes.
    while (next != Bytes::npos && next < options.size()) {
        const Bytes line = trimmed(lineAt(options, next, next));
        if (!line.empty())
            readOptionLine(line, headers);
    }
    entry.address = m3uAddressOf(addressLine);
    const size_t bar = addressLine.find('|');
    if (bar != Bytes::npos)
        readAddressSuffix(trimmed(addressLine.substr(bar + 1)), headers);
    // Last, so the playlist's headers sit under the entry's own.
    headers.fillFrom(playlist.headers);
    return entry;
}

std::shared_ptr<const ChannelStream> shareChannelStream(ChannelStream stream,
                                                        std::shared_ptr<const ChannelStream> &previous)
{
    // A stream with no headers and no catch-up needs no object, and the channel gets null.
    if (stream.headers.isEmpty() && stream.catchup.days <= 0 && stream.catchup.mode.isEmpty())
        return nullptr;
    // Only the previous stream is compared, so equal streams are shared only while they follow one
    // another.
    if (!previous || !(*previous == stream))
        previous = std::make_shared<const ChannelStream>(std::move(stream));
    return previous;
}
