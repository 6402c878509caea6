#pragma once

#include <QString>
#include <QStringList>

// How a demo server is set up; main() fills it from the command line, tests fill it directly.
struct DemoOptions {
    // 0 picks a free port.
    int port = 8787;
    // Where the device records live (devices.json).
    QString dataDir;
    // Where generated media and images are kept between runs.
    QString mediaDir;
    // When set, the live, movie and series answers and the M3U come from the benchmark files here.
    QString catalogueDir;
    // When set, the playlists (*.m3u) found here at start are served as plain files at
    // /lists/files/NAME, as a host of large playlists would serve them.
    QString listsDir;
    // Base path of the playlist service.
    QString apiBase = QStringLiteral("/api/");
    // The key the TMDB stand-in accepts.
    QString tmdbKey = QStringLiteral("demo-tmdb-key");
    // Faults to inject from the start, each "endpoint=kind[:argument]".
    QStringList faults;
    // Generate the media of the built-in catalogue in the background right after start.
    bool prepareMedia = true;

    // Parses argv; on a bad option returns false and sets error.
    bool parse(const QStringList &args, QString *error);
    static QString usage();
    // A demo in process for tests and benchmarks: a free port, its records and media in
    // `folder`, no media made ahead.
    static DemoOptions inFolder(const QString &folder)
    {
        DemoOptions options;
        options.port = 0;
        options.dataDir = folder + QStringLiteral("/data");
        options.mediaDir = folder + QStringLiteral("/media");
        options.prepareMedia = false;
        return options;
    }
};
