/*
 * Fixture for the session tests. RecordingContext stands in for the app shell: it holds real
 * playlist and user controllers and counts content loads, clears, alerts and home views.
 * ScriptedService answers authenticate and player_api with whatever a test sets. Installation
 * gives each test a fresh AppValues, local data folder, storage and PlaylistRepository, and
 * DemoPeer runs the demo provider on a free port. A selection made through the context's
 * PlayListBloc calls back into the repository's select, so each context needs a live repository
 * and shared ownership.
 */
#pragma once

#include "DemoServer.h"
#include "blocs/playlist/PlayListBloc.h"
#include "blocs/user/UserBloc.h"
#include "core/AppValues.h"
#include "repositories/data_encode/DataEncodeRepository.h"
#include "repositories/playlist/PlaylistRepository.h"
#include "repositories/playlist/ScreenContext.h"
#include "repositories/util/LanguageStrings.h"
#include "repositories/util/UtilRepository.h"
#include "store/BoxStore.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "support/LoopbackServer.h"
#include "support/StateRecorder.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>

// The shell's side of the session as a test sees it: real playlist and user controllers, and a
// note of every catalogue call, dialog and navigation.
class RecordingContext final : public ScreenContext, public std::enable_shared_from_this<RecordingContext> {
public:
    // The PlayListBloc's selection callback ignores its QObject argument and runs the repository's
    // select for the chosen id.
    explicit RecordingContext(PlaylistRepository *repository)
        : playListBloc([this](QObject *, QString id) -> QCoro::Task<> { return selection(std::move(id)); }),
          m_repository(repository)
    {
        // loadedAtMs and homeAtMs are milliseconds since this context was built.
        clock.start();
    }

    PlayListBloc playListBloc;
    UserBloc userBloc;
    QStringList loadedUrls; // one entry per loadContents, "" for an Xtream account
    qint64 loadedAtMs = -1; // when the last loadContents came
    // Incremented on each clearContents call.
    int clearCount = 0;
    int noConnectCount = 0;
    std::function<void()> reload; // the "Reload" action of the last no-connection view
    int homeCount = 0;
    // -1 until the first showHome.
    qint64 homeAtMs = -1;
    QElapsedTimer clock;

    PlayListList playlists() const override { return playListBloc.state().playlistsOrEmpty(); }
    std::optional<QString> selectedPlaylistId() const override { return playListBloc.state().selectedPlaylistId; }
    void updatePlayList(const PlayListList &playlists) override { playListBloc.updatePlayList(playlists); }
    void selectPlayList(const QString &playlistId, bool alreadySelected) override
    {
        playListBloc.selectPlayList(nullptr, playlistId, alreadySelected);
    }
    void loadContents(const QString &m3uUrl) override
    {
        loadedUrls.append(m3uUrl);
        loadedAtMs = clock.elapsed();
    }
    void clearContents() override { ++clearCount; }
    void updateExpired(const QString &expDate) override { userBloc.updateExpired(expDate); }
    void showNoConnectAlert(std::function<void()> action) override
    {
        ++noConnectCount;
        // Only the latest action is kept, so reload runs the action of the most recent alert.
        reload = std::move(action);
    }
    void showHome() override
    {
        ++homeCount;
        homeAtMs = clock.elapsed();
    }

private:
    // shared_from_this needs the context to be owned by a shared_ptr, which Installation provides
    // with make_shared. The repository is called with alreadySelected false.
    QCoro::Task<> selection(QString id) { co_await m_repository->select(shared_from_this(), id, false); }
    PlaylistRepository *m_repository;
};

// Status names for StateRecorder::statuses, so that status sequences compare as text. Any value
// outside the three gives "".
inline const char *playListStatusName(PlayListProcessStatus status)
{
    switch (status) {
    case PlayListProcessStatus::INIT:
        return "INIT";
    case PlayListProcessStatus::UPDATED:
        return "UPDATED";
    case PlayListProcessStatus::SELECTED:
        return "SELECTED";
    }
    return "";
}

// Keeps the list's order, so comparisons also check the playlists' positions.
inline QStringList idsOf(const PlayListList &playlists)
{
    QStringList ids;
    for (const auto &p : playlists)
        ids.append(p->id);
    return ids;
}

inline QString compact(const QJsonValue &value)
{
    // A value that is not an array is treated as an object, so a scalar comes out as "{}".
    return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// A playlist service on 127.0.0.1 whose authenticate answer each test sets; it counts requests and
// answers 404 to everything else (so an Xtream login against it fails).
class ScriptedService final {
public:
    ScriptedService()
    {
        // The handlers run on the server's threads. The counters are atomic, and the mutex guards
        // the answers the test thread sets.
        m_server.server().Post("/api/authenticate", [this](const httplib::Request &, httplib::Response &res) {
            ++authenticateCount;
            std::lock_guard lock(m_mutex);
            res.status = m_status;
            res.set_content(m_body, "application/json");
        });
        m_server.server().Get("/player_api.php", [this](const httplib::Request &, httplib::Response &res) {
            ++loginCount;
            std::lock_guard lock(m_mutex);
            res.status = m_loginStatus;
            res.set_content(m_loginBody, "application/json");
        });
        m_server.server().Post("/api/parent-control/update", [this](const httplib::Request &, httplib::Response &res) {
            ++pinCount;
            // A fixed answer: HTTP 200 with status false, whatever the request.
            res.set_content(R"({"status":false,"message":"Unknown device"})", "application/json");
        });
        m_server.start();
    }

    // Answers authenticate with this payload scrambled in "data".
    void answerPayload(const QJsonObject &payload)
    {
        // customEncode returns an optional. When it is empty, "data" is sent as an empty string.
        const auto data = DataEncodeRepository().customEncode(compact(payload));
        answerRaw(200, compact(QJsonObject{{"data", data.value_or(QString())}}).toStdString());
    }
    void answerRaw(int status, std::string body)
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_body = std::move(body);
    }
    void answerLogin(int status, std::string body)
    {
        std::lock_guard lock(m_mutex);
        m_loginStatus = status;
        m_loginBody = std::move(body);
    }
    QString apiUrl() const { return m_server.url(QStringLiteral("/api/")); }
    QString url(const QString &path) const { return m_server.url(path); }

    std::atomic<int> authenticateCount{0};
    std::atomic<int> loginCount{0};
    std::atomic<int> pinCount{0};

private:
    LoopbackServer m_server;
    std::mutex m_mutex;
    // Until a test sets them, authenticate answers 503 and player_api answers 404, so both fail.
    int m_status = 503;
    std::string m_body = R"({"message":"down"})";
    int m_loginStatus = 404;
    std::string m_loginBody = "{}";
};

// One fresh installation per test: its own local data folder, store, repositories and context.
struct Installation final {
    QTemporaryDir dir;
    std::shared_ptr<StorageRepository> storage;
    std::unique_ptr<PlaylistRepository> repository;
    std::shared_ptr<RecordingContext> context;

    explicit Installation(const QString &apiUrl, const QString &deviceId)
    {
        AppValues &values = AppValues::instance();
        // Replaces every field left by the previous test before the ones below are set.
        values = AppValues{};
        values.appType = QStringLiteral("windows");
        values.appVersion = QStringLiteral("1.0.0");
        values.apiUrl = apiUrl;
        values.deviceId = deviceId;
        values.defaultLockCode = QStringLiteral("7391"); // as the packaged environment file sets it
        // Local data lives in this installation's temporary folder, which is removed with it.
        values.localDataPath = dir.filePath(QStringLiteral("localData"));
        LanguageStrings::replace(QHash<QString, QString>{});
        storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
        repository = std::make_unique<PlaylistRepository>(storage, std::make_shared<UtilRepository>(storage),
                                                          std::make_shared<DataEncodeRepository>(),
                                                          std::make_shared<Settings>(storage));
        // Short waits keep the tests quick; the order of events stays the product's.
        repository->setDelaysForTesting({std::chrono::milliseconds(5), std::chrono::milliseconds(60)});
        // Shared ownership is required by RecordingContext::selection's shared_from_this.
        context = std::make_shared<RecordingContext>(repository.get());
    }
    // The context holds a raw pointer to the repository, so it goes first. After the storage is
    // released, every open box is closed, so the next installation starts with none open.
    ~Installation()
    {
        context.reset();
        repository.reset();
        storage.reset();
        BoxStore::closeAll();
    }

    // Blocks until the repository's load coroutine ends.
    void load() { QCoro::waitFor(repository->load(context)); }
    // Runs the event loop until the queued controller events have been handled.
    static void settle() { QTest::qWait(30); }
};

// The demo provider in process on a free port, files in a temporary folder.
struct DemoPeer final {
    QTemporaryDir dir;
    std::unique_ptr<DemoServer> server;

    DemoPeer()
    {
        DemoOptions options;
        // Port 0 lets the server choose a free port, and baseUrl then carries the actual one.
        options.port = 0;
        options.dataDir = dir.filePath(QStringLiteral("data"));
        options.mediaDir = dir.filePath(QStringLiteral("media"));
        options.prepareMedia = false;
        server = std::make_unique<DemoServer>(options);
        QString error;
        // The start error is kept for initTestCase to report through QVERIFY2.
        started = server->start(&error);
        startError = error;
    }
    bool started = false;
    QString startError;
    QString apiUrl() const { return server->baseUrl() + QStringLiteral("/api/"); }
};

// A port on 127.0.0.1 that nothing listens on.
inline QString refusedApiUrl()
{
    int port = 0;
    {
        // The probe only takes a free port and stops listening when its scope ends, so the
        // returned URL points at a port with no listener.
        LoopbackServer probe;
        probe.start();
        port = probe.port();
    }
    return QStringLiteral("http://127.0.0.1:%1/api/").arg(port);
}
