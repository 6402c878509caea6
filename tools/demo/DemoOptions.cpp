/*
 * Parses arguments from index 1 on, which skips the program name. Each flag is either a switch or
 * takes the following argument through the value lambda. Repeating a flag overwrites its earlier
 * value, except --fault, which collects every occurrence. The first unknown flag or missing value
 * stops parsing with error set, and fields already parsed stay as they are. The data and media
 * folders get home-based defaults only after the loop, so an explicit --data or --media wins
 * wherever it appears.
 */
#include "DemoOptions.h"

#include <QDir>

bool DemoOptions::parse(const QStringList &args, QString *error)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Captures i by reference and advances it, so the consumed value is not read again as a
        // flag. When the flag is the last argument, the error names it, as in "--port needs a
        // value".
        const auto value = [&](QString *out) {
            if (i + 1 >= args.size()) {
                *error = arg + QStringLiteral(" needs a value");
                return false;
            }
            *out = args.at(++i);
            return true;
        };
        QString v;
        if (arg == QLatin1String("--port")) {
            if (!value(&v))
                return false;
            bool ok = false;
            // 0 passes and, per the header, means a free port. "70000" or "abc" fails with "bad
            // port: " followed by the text.
            port = v.toInt(&ok);
            if (!ok || port < 0 || port > 65535) {
                *error = QStringLiteral("bad port: ") + v;
                return false;
            }
        } else if (arg == QLatin1String("--data")) {
            if (!value(&dataDir))
                return false;
        } else if (arg == QLatin1String("--media")) {
            if (!value(&mediaDir))
                return false;
        } else if (arg == QLatin1String("--catalogue")) {
            if (!value(&catalogueDir))
                return false;
        } else if (arg == QLatin1String("--lists")) {
            if (!value(&listsDir))
                return false;
        } else if (arg == QLatin1String("--tmdb-key")) {
            if (!value(&tmdbKey))
                return false;
        } else if (arg == QLatin1String("--fault")) {
            if (!value(&v))
                return false;
            // Entries are not checked here; DemoServer::start rejects the first one its fault set
            // will not add.
            faults << v;
        } else if (arg == QLatin1String("--no-prepare")) {
            prepareMedia = false;
        } else {
            *error = QStringLiteral("unknown option: ") + arg;
            return false;
        }
    }
    if (dataDir.isEmpty())
        dataDir = QDir::homePath() + QStringLiteral("/.local/share/tavrel-demo");
    if (mediaDir.isEmpty())
        mediaDir = QDir::homePath() + QStringLiteral("/.cache/tavrel-demo");
    return true;
}

QString DemoOptions::usage()
{
    return QStringLiteral(
        "usage: tavrel-demo [--port N] [--data DIR] [--media DIR] [--catalogue DIR] [--lists DIR]\n"
        "                   [--tmdb-key KEY] [--fault ENDPOINT=KIND[:ARG]]... [--no-prepare]\n"
        "Serves on 127.0.0.1 only; the *.m3u files of --lists DIR at /lists/files/NAME.\n"
        "Fault kinds: delay:MS, delay:MIN-MAX (a random wait in between),\n"
        "error (HTTP 500), html, text (JSON sent as text/plain), truncate, drop, endless (the answer\n"
        "repeated without end). Endpoints: authenticate, playlists, playlists-delete,\n"
        "parent-control, login (player_api.php without action), any player_api.php action\n"
        "(get_live_streams, ...), get.php, m3u, live, movie, series, timeshift, credits,\n"
        "movie_credits, images.\n");
}
