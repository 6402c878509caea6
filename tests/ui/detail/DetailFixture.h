/*
 * Builds the shared setup for the detail-page UI tests. It holds a temporary folder for the store
 * files and image cache, the content and episode controllers wired to that store, and an HTTP back
 * end on 127.0.0.1. By default a loopback server answers catalogue, TMDB credits, person and image
 * requests from a table the caller fills with answer(). It logs every request key in arrival order
 * and sends 404 with "{}" for keys it lacks. With useDemo the DemoServer answers instead, and the
 * content controller reads its lists through the repository rather than the in-memory source.
 * Because lookup happens when a request arrives, answers must be in place before the page asks.
 */
#pragma once

#include "DemoServer.h"
#include "blocs/ViewingHistoryWriter.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/content/RepositoryContentSource.h"
#include "blocs/episods/EpisodsBloc.h"
#include "core/AppValues.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"
#include "support/LoopbackServer.h"
#include "support/MemoryCatalogue.h"
#include "support/TestEnv.h"
#include "views/base/ScreenStack.h"
#include "views/images/ImageCache.h"
#include "views/widgets/Toast.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

// Draws a solid image of the given colour with a 6-pixel white frame inset by 10 pixels, and
// returns it encoded as PNG bytes, ready to serve as an "image:" answer body; the default size is
// 120 x 180.
inline QByteArray pngOf(QColor colour, QSize size = {120, 180})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawRect(image.rect().adjusted(10, 10, -10, -10));
    // Painting is ended before the image is encoded, so the frame is already in the pixels that
    // get saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds <binDir>/screenshots/<folder>/<name> and creates the folder first, so the caller can save
// straight to the returned path; the name is used as given.
inline QString shotPath(const QString &folder, const QString &name)
{
    const QString dir = TestEnv::binDir() + QStringLiteral("/screenshots/") + folder;
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// A record as the catalogue makes it (fields from the Xtream list answer).
inline std::shared_ptr<ContentModel> record(const QString &id, const QString &title, const QString &rating,
                                            const QString &tmdb = {}, const QString &trailer = {},
                                            const QString &added = QStringLiteral("1700000000"),
                                            const QString &categoryId = QStringLiteral("1"), const QString &icon = {})
{
    // Members not named here keep their default initialisers, so marks and progress start unset.
    return std::shared_ptr<ContentModel>(new ContentModel{.id = id,
                                                          .categoryId = categoryId,
                                                          .title = title,
                                                          .icon = icon,
                                                          .rating = rating,
                                                          .added = added,
                                                          .trailer = trailer,
                                                          .tmdb = tmdb});
}

// The window's screen stack, 1280 x 720 unless told otherwise, shown.
struct Window {
    // The stack is resized and shown in the constructor, so widgets pushed onto it are laid out at
    // the chosen size.
    ScreenStack stack;
    explicit Window(QSize size = {1280, 720})
    {
        stack.resize(size);
        stack.show();
    }
    // Searches the stack's whole top-level window, not just the stack, so toasts parented higher
    // up are found too; texts come back in findChildren order.
    QStringList toasts() const
    {
        QStringList texts;
        for (const Toast *toast : stack.window()->findChildren<Toast *>())
            texts << toast->text();
        return texts;
    }
};

// Real store files, a catalogue client and the two controllers, with an Xtream provider and TMDB
// on 127.0.0.1: a loopback server whose answers each test sets (and that counts requests), or
// the demo back end.
struct DetailWorld {
    // Holds the store, the image cache and the demo data and media folders, so nothing outlives
    // the world.
    QTemporaryDir dir;
    LoopbackServer server;
    std::unique_ptr<DemoServer> demo;
    // Guards answers and requests, which are touched both by the server's request handlers and by
    // the calling thread.
    QMutex lock;
    QHash<QString, QByteArray> answers; // "get_vod_info:ID", "credits:TMDB", "person:ID", "image:NAME"
    QStringList requests;               // the same keys, in the order they came
    std::shared_ptr<StorageRepository> storage;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<ContentRepository> catalogue;
    // Used as the content controller's list source unless useDemo is set.
    std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();
    std::shared_ptr<ContentBloc> content;
    // Declared after content, so it is destroyed first; it keeps a raw pointer to the content
    // controller.
    std::shared_ptr<EpisodsBloc> episods;
    // The pages' pictures, cached under the world's own folder.
    std::unique_ptr<ImageCache> images;

    // AppValues is a process-wide singleton, so each world overwrites the data path, the M3U flag,
    // the TMDB key and the URLs that the previous world left behind.
    explicit DetailWorld(bool useDemo = false)
    {
        images = std::make_unique<ImageCache>(ImageCache::Config{.diskFolder = dir.filePath(QStringLiteral("images"))});
        AppValues &values = AppValues::instance();
        values.localDataPath = dir.filePath(QStringLiteral("localData"));
        QDir().mkpath(values.localDataPath);
        values.isM3uPlaylist = false;
        values.tmdbKey = QStringLiteral("demo-tmdb-key");
        if (useDemo) {
            DemoOptions options;
            // Port 0 lets the demo take any free port; the real address is read back through
            // baseUrl().
            options.port = 0;
            options.dataDir = dir.filePath(QStringLiteral("demo-data"));
            options.mediaDir = dir.filePath(QStringLiteral("demo-media"));
            options.prepareMedia = false;
            demo = std::make_unique<DemoServer>(options);
            QString error;
            // A demo that fails to start aborts the whole process through qFatal rather than
            // failing one check.
            if (!demo->start(&error))
                qFatal("demo: %s", qPrintable(error));
            const QString base = demo->baseUrl();
            values.xtreamApiUrl = base + QStringLiteral("/player_api.php?username=demo&password=demo");
            values.tmdbApiUrl = base + QStringLiteral("/tmdb/3/");
            values.tmdbImageUrl = base + QStringLiteral("/tmdb-images/");
        } else {
            // Routes are registered before the server starts, so no request can arrive before its
            // handler exists.
            route();
            server.start();
            values.xtreamApiUrl = server.url(QStringLiteral("/player_api.php?username=u&password=p"));
            values.tmdbApiUrl = server.url(QStringLiteral("/tmdb/3/"));
            // Picture URLs go under /img/ here, which is the path the image route matches; the
            // demo serves them under /tmdb-images/ instead.
            values.tmdbImageUrl = server.url(QStringLiteral("/img/"));
        }
        storage = std::make_shared<StorageRepository>();
        // Both the core store and the data store for profile "p1" must open; waitFor blocks until
        // each coroutine finishes.
        if (!QCoro::waitFor(storage->initCoreStorage()) ||
            !QCoro::waitFor(storage->initDataStroage(QStringLiteral("p1"))))
            qFatal("store did not open");
        settings = std::make_shared<Settings>(storage);
        catalogue = std::make_shared<ContentRepository>(storage, std::make_shared<UtilRepository>(storage), settings,
                                                        &AppValues::instance());
        auto marks = std::make_shared<ViewingHistoryWriter>(std::make_shared<ViewingHistory>(storage));
        // The loopback setup feeds lists from the in-memory source, while the demo feeds them from
        // the catalogue repository that talks to the demo server.
        std::shared_ptr<ContentSource> lists = source;
        if (useDemo)
            lists = std::make_shared<RepositoryContentSource>(catalogue);
        content = std::make_shared<ContentBloc>(lists, marks, storage);
        episods = std::make_shared<EpisodsBloc>(content.get(), marks, storage, &AppValues::instance());
    }

    // Loads the catalogue into the content controller and waits for it.
    bool load()
    {
        content->loadContents();
        // Processes events for up to 20 seconds until the controller reports LOADED, and returns
        // false if the time runs out.
        return QTest::qWaitFor([this] { return content->state().status == ContentProcessStatus::LOADED; }, 20000);
    }

    // Replaces any earlier body for the same key; the key formats are those listed beside answers.
    void answer(const QString &key, const QByteArray &body)
    {
        QMutexLocker locker(&lock);
        answers.insert(key, body);
    }
    // Returns a copy taken under the lock, so the caller can walk it while the server keeps
    // appending.
    QStringList seen()
    {
        QMutexLocker locker(&lock);
        return requests;
    }
    // The catalogue and TMDB requests, without pictures.
    QStringList apiRequests()
    {
        QStringList out = seen();
        out.removeIf([](const QString &key) { return key.startsWith(QLatin1String("image:")); });
        return out;
    }
    // Counts logged keys that start with the prefix; for example count("credits:") counts credits
    // requests for every TMDB id together.
    int count(const QString &prefix)
    {
        int n = 0;
        for (const QString &key : seen())
            n += key.startsWith(prefix) ? 1 : 0;
        return n;
    }

private:
    // Every request is logged, even one with no answer, so an unexpected request still shows up in
    // seen(). An unknown key gets 404 and a JSON "{}" body even on the image route.
    void reply(const QString &key, httplib::Response &res, const char *type = "application/json")
    {
        QMutexLocker locker(&lock);
        requests << key;
        const auto it = answers.constFind(key);
        if (it == answers.cend()) {
            res.status = 404;
            res.set_content("{}", "application/json");
            return;
        }
        res.set_content(it->toStdString(), type);
    }

    void route()
    {
        server.server().Get("/player_api.php", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string action = req.get_param_value("action");
            // Only get_vod_info reads vod_id; every other action reads series_id. So
            // action=get_vod_info&vod_id=42 logs "get_vod_info:42", and a missing parameter leaves
            // the key as "action:".
            const std::string id =
                action == "get_vod_info" ? req.get_param_value("vod_id") : req.get_param_value("series_id");
            reply(QString::fromStdString(action + ":" + id), res);
        });
        server.server().Get(R"(/tmdb/3/movie/([^/]+)/credits)",
                            [this](const httplib::Request &req, httplib::Response &res) {
                                // matches[1] is the TMDB id captured by the path pattern.
                                reply(QStringLiteral("credits:") + QString::fromStdString(req.matches[1]), res);
                            });
        server.server().Get(R"(/tmdb/3/person/([^/]+)/movie_credits)",
                            [this](const httplib::Request &req, httplib::Response &res) {
                                reply(QStringLiteral("person:") + QString::fromStdString(req.matches[1]), res);
                            });
        // The pattern takes everything after /img/, slashes included, as the image name.
        server.server().Get(R"(/img/(.+))", [this](const httplib::Request &req, httplib::Response &res) {
            reply(QStringLiteral("image:") + QString::fromStdString(req.matches[1]), res, "image/png");
        });
    }
};
