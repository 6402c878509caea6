/*
 * Implements the guide command, which builds a programme guide for an M3U playlist without using
 * the shared store. The playlist is read from the web or a file and its guide header parsed with
 * parseM3uGuide; the guide sources are the --guide arguments or, when none are given, the
 * addresses named in the playlist header. Web sources are downloaded into a temporary folder,
 * buildGuide writes the guide there, and the output is one JSON line with counts per source and,
 * unless --summary is given, each channel's current and next programme at the chosen moment.
 */
#include "CliCatalogue.h"
#include "CliCommand.h"

#include "repositories/content/ContentRepository.h"
#include "repositories/content/m3u/M3uParser.h"
#include "repositories/content/m3u/PlaylistFile.h"
#include "repositories/epg/GuideBuild.h"
#include "repositories/epg/GuideFetch.h"
#include "repositories/epg/XmltvTime.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// An absent programme becomes JSON null; times are written as UTC ISO text through utcIsoTime.
QJsonValue programmeJson(const std::optional<GuideProgramme> &programme)
{
    if (!programme)
        return QJsonValue::Null;
    return QJsonObject{{"title", QString::fromUtf8(programme->title)},
                       {"start", QString::fromLatin1(utcIsoTime(programme->start))},
                       {"stop", QString::fromLatin1(utcIsoTime(programme->stop))}};
}

struct GuideArguments {
    QString playlist;
    QStringList sources;
    qint64 now = 0;
    bool summary = false;
};

std::optional<GuideArguments> readArguments(const QStringList &args)
{
    GuideArguments parsed;
    // The clock is read once up front and --now replaces it; the same value serves both the build
    // and the now/next lookups.
    parsed.now = QDateTime::currentSecsSinceEpoch();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--summary")) {
            parsed.summary = true;
        } else if (arg == QLatin1String("--guide") && i + 1 < args.size()) {
            parsed.sources.append(args[++i]);
        } else if (arg == QLatin1String("--now") && i + 1 < args.size()) {
            const QDateTime when = QDateTime::fromString(args[++i], Qt::ISODate);
            if (!when.isValid())
                return std::nullopt;
            parsed.now = when.toSecsSinceEpoch();
        } else if (parsed.playlist.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            parsed.playlist = arg;
        } else {
            return std::nullopt;
        }
    }
    if (parsed.playlist.isEmpty())
        return std::nullopt;
    return parsed;
}

QString localPath(const QString &source)
{
    return source.startsWith(QLatin1String("file:")) ? QUrl(source).toLocalFile() : source;
}

QCoro::Task<std::optional<QByteArray>> readPlaylist(QNetworkAccessManager &network, QString source)
{
    // Web playlists go through HttpFetch with the playlist limit, and local files are read under
    // that limit's byte cap.
    if (HttpFetch::isWebUrl(QUrl(source))) {
        const HttpFetch::Result result =
            co_await HttpFetch::get(network, QNetworkRequest(QUrl(source)), HttpFetch::Limit::playlist);
        if (!result.ok())
            co_return std::nullopt;
        co_return result.body;
    }
    co_return readPlaylistFile(localPath(source), HttpFetch::Limit::playlist.maxBytes);
}

// Every source to a file: web addresses are downloaded into `folder`; other names are files the
// user gave on the command line (the header's own names are only ever fetched from the web).
QCoro::Task<std::vector<GuideSourceFile>> obtainSources(QNetworkAccessManager &network, QStringList sources,
                                                        bool fromHeader, QString folder)
{
    std::vector<GuideSourceFile> files;
    for (const QString &source : sources) {
        GuideSourceFile file;
        file.url = source;
        if (HttpFetch::isWebUrl(QUrl(source))) {
            const GuideFetch::Result fetched = co_await GuideFetch::fetch(network, QUrl(source), folder);
            file.path = fetched.path;
            file.error = fetched.error;
        } else if (fromHeader) {
            file.error = QStringLiteral("only http and https guide addresses are read");
        } else {
            file.path = localPath(source);
        }
        // Failed sources are kept too, so the output lists one entry per source in the order
        // given.
        files.push_back(file);
    }
    co_return files;
}

int runGuide(const QStringList &arguments)
{
    const std::optional<GuideArguments> args = readArguments(arguments);
    if (!args)
        return cliFail(
            QStringLiteral("usage: guide PLAYLIST [--guide SOURCE]... [--now YYYY-MM-DDThh:mm:ssZ] [--summary]"));
    QNetworkAccessManager network;
    const std::optional<QByteArray> text = QCoro::waitFor(readPlaylist(network, args->playlist));
    if (!text) {
        cliFail(QStringLiteral("cannot read the playlist"));
        return CliNotFound;
    }
    // The folder, with the downloaded sources and the written guide, is removed when runGuide
    // returns, after the output is printed.
    QTemporaryDir folder;
    GuideBuildInput input;
    input.playlist = parseM3uGuide(*text);
    // Any --guide argument replaces the header's sources entirely instead of adding to them.
    const bool fromHeader = args->sources.isEmpty();
    input.sources = QCoro::waitFor(
        obtainSources(network, fromHeader ? input.playlist.sources : args->sources, fromHeader, folder.path()));
    input.outputPath = folder.filePath(QStringLiteral("guide.programmes"));
    input.now = args->now;
    // Nothing sets this flag, so the build always runs to its end.
    const std::atomic<bool> cancel{false};
    const std::shared_ptr<Guide> guide = buildGuide(input, cancel);
    if (!guide)
        return cliFail(QStringLiteral("cannot write the guide"));

    QJsonArray sources;
    for (const GuideSourceSummary &source : guide->sources())
        sources.append(QJsonObject{{"url", source.url},
                                   {"channels", source.channels},
                                   {"programmes", source.programmes},
                                   {"error", source.error.isEmpty() ? QJsonValue(QJsonValue::Null) : source.error}});
    // channels counts every playlist entry, while matched comes from the guide, so the two differ
    // when some entries have no guide data.
    QJsonObject out{{"channels", qint64(input.playlist.channels.size())},
                    {"matched", guide->matchedChannels()},
                    {"programmes", guide->programmeCount()},
                    {"sources", sources}};
    if (!args->summary) {
        QJsonArray items;
        for (const GuidePlaylistChannel &channel : input.playlist.channels) {
            // guideId is null in the output when the guide links no id to the channel; the name
            // falls back to tvgName when the entry has no display name.
            const QByteArray guideId = guide->guideIdOf(channel.id);
            const Guide::NowNext entries = guide->nowNext(channel.id, args->now);
            items.append(
                QJsonObject{{"name", QString::fromUtf8(channel.name.isEmpty() ? channel.tvgName : channel.name)},
                            {"guideId", guideId.isEmpty() ? QJsonValue(QJsonValue::Null) : QString::fromUtf8(guideId)},
                            {"now", programmeJson(entries.now)},
                            {"next", programmeJson(entries.next)}});
        }
        out.insert(QStringLiteral("items"), items);
    }
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return CliOk;
}

} // namespace

TAVREL_CLI_COMMAND(
    "guide", "programme guide of an M3U playlist: guide PLAYLIST [--guide SOURCE]... [--now ISO-8601] [--summary]",
    runGuide);
