/*
 * Implements the catchup command, which prints the catch-up address of one programme on one
 * channel of an M3U playlist. It pulls --channel, --start, --end and --now out of the arguments,
 * hands the rest to CliCatalogue::open for the store options, parses the playlist from the web or
 * a file, finds the channel by title, and passes its catch-up settings, its URL and the programme
 * times to catchupAddress. All times travel as seconds since the epoch, and the printed result is
 * either the address or the reason there is none.
 */
#include "CliCatalogue.h"
#include "CliCommand.h"

#include "repositories/content/ContentRepository.h"
#include "repositories/content/m3u/CatchupUrl.h"

#include <QCoroTask>
#include <QDateTime>
#include <QTextStream>
#include <QUrl>

namespace {

// A time as ISO 8601; without an offset it is local time (the TZ environment's zone).
std::optional<qint64> isoSeconds(const QString &text)
{
    // For example 2026-03-29T20:00:00+02:00 is 18:00 UTC, while the same text without an offset is
    // read in the local zone; text that does not parse gives nullopt.
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time.toSecsSinceEpoch();
}

// An exact title match wins over a case-insensitive one: with channels News then NEWS, asking for
// NEWS picks the second; null entries are skipped.
std::shared_ptr<ChannelModel> findChannel(const ChannelList &channels, const QString &name)
{
    for (const auto &channel : channels)
        if (channel && channel->title == name)
            return channel;
    for (const auto &channel : channels)
        if (channel && channel->title.compare(name, Qt::CaseInsensitive) == 0)
            return channel;
    return nullptr;
}

int runCatchup(const QStringList &arguments)
{
    const QString usage = QStringLiteral(
        "usage: catchup PLAYLIST --channel NAME --start ISO --end ISO [--now ISO] [--data DIR --playlist ID]");
    QString channelName, startText, endText, nowText;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // Only these four options are taken here; everything else, including --data and --playlist
        // with their values, is passed on to CliCatalogue::open.
        QString *target = arg == QLatin1String("--channel") ? &channelName
                          : arg == QLatin1String("--start") ? &startText
                          : arg == QLatin1String("--end")   ? &endText
                          : arg == QLatin1String("--now")   ? &nowText
                                                            : nullptr;
        if (target) {
            if (i + 1 >= arguments.size())
                return cliFail(usage);
            *target = arguments[++i];
        } else {
            rest.append(arg);
        }
    }
    auto cli = CliCatalogue::open(rest, false);
    if (!cli)
        return CliBadArguments;
    // Checked after open, when the store options are gone and rest should hold only the playlist
    // source.
    if (rest.size() != 1 || channelName.isEmpty() || startText.isEmpty() || endText.isEmpty())
        return cliFail(usage);
    const std::optional<qint64> start = isoSeconds(startText);
    const std::optional<qint64> end = isoSeconds(endText);
    // Without --now the current clock is used; giving --now pins the moment the address is
    // computed for.
    const std::optional<qint64> now = nowText.isEmpty() ? QDateTime::currentSecsSinceEpoch() : isoSeconds(nowText);
    if (!start || !end || !now)
        return cliFail(QStringLiteral("times are ISO 8601, as 2026-03-29T20:00:00 or 2026-03-29T20:00:00+02:00"));

    const QString source = rest.first();
    const bool web = HttpFetch::isWebUrl(QUrl(source));
    // A file: URL is turned into a local path; any other non-web text is used as a path as given.
    const QString path = source.startsWith(QLatin1String("file:")) ? QUrl(source).toLocalFile() : source;
    ContentRepository &content = (*cli)->content();
    const std::optional<CatalogueLists> catalogue =
        QCoro::waitFor(web ? content.parseM3U(source) : content.parseM3UFile(path));
    if (!catalogue)
        return cliFail(QStringLiteral("no catch-up: the playlist could not be read"));
    const auto channel = findChannel(catalogue->channels, channelName);
    if (!channel)
        return cliFail(QStringLiteral("no catch-up: the playlist has no channel named \"%1\"").arg(channelName));
    // A channel without stream data gets default-constructed catch-up settings, so it still
    // reaches catchupAddress.
    const ChannelCatchup catchup = channel->stream ? channel->stream->catchup : ChannelCatchup{};
    const CatchupAddress address =
        catchupAddress(catchup, channel->m3uUrl.toString(), CatchupProgramme{*start, *end, {}}, *now);
    if (!address.ok())
        return cliFail(QStringLiteral("no catch-up: ") + address.problem);
    QTextStream(stdout) << address.url << Qt::endl;
    return CliOk;
}

} // namespace

TAVREL_CLI_COMMAND("catchup",
                   "the catch-up address of a programme: catchup PLAYLIST --channel NAME --start ISO --end ISO "
                   "[--now ISO] (local times in TZ)",
                   runCatchup);
