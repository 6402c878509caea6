/*
 * Builds the demo server. start() loads the file catalogue when a folder is given, registers the
 * command-line faults, and checks the API base and the language table. It then binds a cpp-httplib
 * server on loopback, creates the media cache and device store, registers the route groups, and
 * listens on a separate thread. Binding before listening means m_port is known when start()
 * returns, so baseUrl() and the seeded playlist addresses carry the port actually bound. stop(),
 * also run by the destructor, releases the fault machinery before stopping the server and joining
 * its thread.
 */
#include "DemoServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

const QList<DemoServer::Account> &DemoServer::accounts()
{
    // A function-local static is built once and then reused, so the pointers account() hands out
    // stay valid for the program's life.
    static const QList<Account> list = {
        {QStringLiteral("demo"), QStringLiteral("demo"), false},
        {QStringLiteral("tavrel"), QStringLiteral("tv2024"), true},
        {QStringLiteral("m3u"), QStringLiteral("m3u"), false},
        // A password with the characters that break an address when they go into it unencoded.
        {QStringLiteral("keys"), QStringLiteral("p&ss #1%"), false},
        // An account that allows three streams at once (multiview's fourth tile is refused).
        {QStringLiteral("trio"), QStringLiteral("trio"), false, 3},
    };
    return list;
}

DemoServer::DemoServer(DemoOptions options) : m_options(std::move(options))
{
    // When the resource cannot be read or does not hold a JSON array, m_languages stays empty and
    // start() refuses to run.
    QFile languages(QStringLiteral(":/demo/languages.json"));
    if (languages.open(QIODevice::ReadOnly))
        m_languages = QJsonDocument::fromJson(languages.readAll()).array();
}

DemoServer::~DemoServer()
{
    stop();
}

QString DemoServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

const DemoServer::Account *DemoServer::account(const std::string &user, const std::string &password) const
{
    const QString u = QString::fromStdString(user);
    const QString p = QString::fromStdString(password);
    // Both user and password must match exactly; the first matching entry in list order is
    // returned.
    for (const Account &a : accounts()) {
        if (a.user == u && a.password == p)
            return &a;
    }
    return nullptr;
}

QList<DeviceStore::Playlist> DemoServer::seedPlaylists() const
{
    // The addresses embed the bound port, so they are usable only after start() has bound the
    // server.
    const QString base = baseUrl();
    return {
        {QStringLiteral("0"), QStringLiteral("Demo"),
         base + QStringLiteral("/get.php?username=demo&password=demo&type=m3u_plus&output=ts"), QStringLiteral("xc"),
         false},
        {QStringLiteral("1"), QStringLiteral("Tavrel Xtream"),
         base + QStringLiteral("/playlist/tavrel/tv2024/m3u_plus"), QStringLiteral("xc"), false},
        {QStringLiteral("2"), QStringLiteral("Tavrel M3U"), base + QStringLiteral("/lists/tavrel.m3u"),
         QStringLiteral("general"), false},
    };
}

bool DemoServer::start(QString *error)
{
    // loadFiles() fills error itself.
    if (!m_options.catalogueDir.isEmpty() && !m_catalogue.loadFiles(m_options.catalogueDir, error))
        return false;
    for (const QString &fault : m_options.faults) {
        // The first bad entry stops start() with its text in the error; entries before it stay
        // added.
        if (!m_faults.add(fault)) {
            *error = QStringLiteral("bad fault: ") + fault;
            return false;
        }
    }
    // The path must begin with a slash and end with one, made of slash-terminated segments: "/"
    // and "/api/v1/" pass, while "/api" and "api/" fail.
    static const QRegularExpression apiPattern(QStringLiteral("^/([A-Za-z0-9_-]+/)*$"));
    if (!apiPattern.match(m_options.apiBase).hasMatch()) {
        *error = QStringLiteral("the API base must be a path like /api/");
        return false;
    }
    if (m_languages.isEmpty()) {
        *error = QStringLiteral("the language table is missing");
        return false;
    }

    // Live streams hold a worker each for as long as they play.
    m_server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // 1 << 20 = 1,048,576 bytes is the largest request body the server accepts.
    m_server.set_payload_max_length(1 << 20);
    // bind_to_any_port() returns the chosen port or -1, and bind_to_port() returns a bool; both
    // are folded into m_port so one check below covers every case.
    if (m_options.port == 0) {
        m_port = m_server.bind_to_any_port("127.0.0.1");
    } else if (m_server.bind_to_port("127.0.0.1", m_options.port)) {
        m_port = m_options.port;
    } else {
        m_port = -1;
    }
    if (m_port <= 0) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(m_options.port);
        return false;
    }

    // The media cache must exist before the segment source below, which reads from it when called.
    m_media = std::make_unique<MediaCache>(m_options.mediaDir);
    m_devices = std::make_unique<DeviceStore>(m_options.dataDir, [this] { return seedPlaylists(); });

    routePlaylistService();
    routeXtream();
    routeStreams();
    routeTmdbAndImages();
    routeControl();
    // The faulty channels play the first channel's picture, cut into its HLS segments.
    m_faultStreams = std::make_unique<FaultStreams>(
        [this] {
            std::vector<std::string> segments;
            // With a file catalogue or no channels, channel 0 is used.
            const int id =
                m_catalogue.fromFiles() || m_catalogue.channels().isEmpty() ? 0 : m_catalogue.channels().first().id;
            const auto count = m_media->hlsSegments(id, captionOf(id));
            // An empty optional count yields no segments. A single unreadable segment file
            // discards all of them, returning an empty list rather than a partial one.
            for (int i = 0; count && i < *count; ++i) {
                QFile file(m_media->hlsSegmentPath(id, i));
                if (!file.open(QIODevice::ReadOnly))
                    return std::vector<std::string>{};
                segments.push_back(file.readAll().toStdString());
            }
            return segments;
        },
        2.0);
    m_faultStreams->route(m_server);

    // listen_after_bind() blocks this thread until stop() calls m_server.stop().
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Only the built-in catalogue's channels are prepared; with a file catalogue nothing is
    // generated ahead.
    if (m_options.prepareMedia && !m_catalogue.fromFiles()) {
        QList<std::pair<int, QString>> channels;
        for (const Catalogue::Channel &c : m_catalogue.channels())
            channels.append({c.id, c.name});
        m_media->prepareInBackground(channels);
    }
    return true;
}

void DemoServer::stop()
{
    if (m_thread.joinable()) {
        m_faults.release();
        if (m_faultStreams)
            m_faultStreams->release();
        m_server.stop();
        m_thread.join();
    }
    // The media cache is dropped even when the server never started listening.
    m_media.reset();
}

void DemoServer::routeControl()
{
    m_server.Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("Tavrel demo provider: playlist service, Xtream Codes API, TMDB stand-in, media.\n",
                        "text/plain");
    });
    // The service's web site: where a user would register playlists against the device.
    m_server.Get("/manage-playlists/list/?", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<!doctype html><html><head><meta charset=\"utf-8\"><title>Tavrel playlists</title></head>"
                        "<body><h1>Manage playlists</h1><p>Enter the MAC address and device key shown in the "
                        "player to add, edit or delete its playlists.</p></body></html>\n",
                        "text/html");
    });
    m_server.Get("/demo/status", [this](const httplib::Request &, httplib::Response &res) {
        // live_streams is read with one atomic load. report() also prunes closed streams as a side
        // effect.
        const QJsonObject status{{"status", "ok"},
                                 {"port", m_port},
                                 {"live_streams", m_liveStreams.load()},
                                 {"accounts", m_connections.report()},
                                 {"catalogue", m_catalogue.fromFiles() ? "files" : "built-in"}};
        res.set_content(QJsonDocument(status).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    });
    // Faults can be changed while running: one "endpoint=kind[:arg]" per line.
    m_server.Post("/demo/faults", [this](const httplib::Request &req, httplib::Response &res) {
        // Each non-empty line is trimmed and added in order. The first bad line answers 400, and
        // the lines before it remain in force.
        for (const QString &line : QString::fromStdString(req.body).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (!m_faults.add(line.trimmed())) {
                res.status = 400;
                res.set_content("bad fault: " + line.toStdString(), "text/plain");
                return;
            }
        }
        res.set_content("ok", "text/plain");
    });
    m_server.Delete("/demo/faults", [this](const httplib::Request &, httplib::Response &res) {
        // Clears every fault, including those given on the command line at start.
        m_faults.clear();
        res.set_content("ok", "text/plain");
    });
}
