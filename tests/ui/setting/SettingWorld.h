/*
 * Builds one running installation for the settings UI tests, in a fixed order. First it adds the
 * PIN route to the loopback service and starts it. Next it points the AppValues singleton at the
 * temporary folder and the service. Only then does it open the store and build the repositories
 * and controllers over that one shared store. The catalogue and the stored viewing history are
 * seeded to agree with each other before the content controller loads, and the window is shown
 * last. Tests steer the service through pinAnswer and the PIN guard through clockMs, and read
 * pinRequests.
 */
#pragma once

#include "blocs/ViewingHistoryWriter.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/localization/LocalizationBloc.h"
#include "core/AppValues.h"
#include "player/PlayerRepository.h"
#include "repositories/data_encode/DataEncodeRepository.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/playlist/PlaylistRepository.h"
#include "repositories/util/UtilRepository.h"
#include "store/PinGuard.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"
#include "support/LoopbackServer.h"
#include "support/MemoryCatalogue.h"
#include "support/TestEnv.h"
#include "views/base/ScreenStack.h"
#include "views/widgets/DialogOverlay.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// One installation for the settings tests: real store files in a temporary folder with the data
// box of playlist "p1" open, a playlist service on 127.0.0.1 whose PIN answer each test chooses,
// the content controller over a small catalogue, and a 1280 x 720 window holding a screen stack.
struct SettingWorld {
    // The route reads this choice on every request, so a test can change the service's answer
    // between two requests without restarting anything.
    enum class PinAnswer { Accepted, StatusFalse, ServerError, TooLate };

    QTemporaryDir dir;
    LoopbackServer service;
    // Atomic because the request handler and the test body both use it without a lock.
    std::atomic<PinAnswer> pinAnswer{PinAnswer::Accepted};
    // Counts every POST that reaches the PIN route, whatever the answer, so a test can tell
    // whether the request was sent at all.
    std::atomic<int> pinRequests{0};
    std::shared_ptr<StorageRepository> storage;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<PinGuard> pinGuard;
    // The PIN guard's clock (ms since the epoch), moved by the tests.
    std::shared_ptr<qint64> clockMs = std::make_shared<qint64>(1'700'000'000'000);
    std::shared_ptr<UtilRepository> util;
    std::shared_ptr<PlaylistRepository> playlists;
    std::shared_ptr<PlayerRepository> player;
    std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();
    std::shared_ptr<ContentBloc> content;
    std::shared_ptr<LocalizationBloc> localization;
    std::unique_ptr<ScreenStack> window;

    SettingWorld()
    {
        // Registered before start() below, so the route exists from the service's first request.
        service.server().Post("/api/parent-control/update", [this](const httplib::Request &, httplib::Response &res) {
            ++pinRequests;
            switch (pinAnswer.load()) {
            case PinAnswer::Accepted:
                res.set_content(R"({"status":true})", "application/json");
                break;
            case PinAnswer::StatusFalse:
                res.set_content(R"({"status":false,"message":"refused"})", "application/json");
                break;
            case PinAnswer::TooLate:
                // Longer than the service's inactivity limit (8 s): the player gives up first.
                std::this_thread::sleep_for(std::chrono::seconds(10));
                res.set_content(R"({"status":true})", "application/json");
                break;
            case PinAnswer::ServerError:
                // A failing HTTP status whose body carries a message but no status field.
                res.status = 500;
                res.set_content(R"({"message":"down"})", "application/json");
                break;
            }
        });
        service.start();
        AppValues &values = AppValues::instance();
        // The store files live under the QTemporaryDir, so they go away with this fixture.
        values.localDataPath = dir.filePath(QStringLiteral("localData"));
        QDir().mkpath(values.localDataPath);
        // Requests built from apiUrl reach this service's handler above.
        values.apiUrl = service.url(QStringLiteral("/api/"));
        values.macAddress = QStringLiteral("00:1A:2B:3C:4D:5E");
        values.deviceKey = QStringLiteral("483920");
        values.appVersion = QStringLiteral("1.0.0");
        values.defaultLockCode = QStringLiteral("7391");
        values.languageCode = QStringLiteral("en");
        storage = std::make_shared<StorageRepository>();
        // QCoro::waitFor runs the coroutine to its end while processing events on this thread;
        // both stores must be open before the repositories below are built over them.
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
        QVERIFY(QCoro::waitFor(storage->initDataStroage(QStringLiteral("p1"))));
        util = std::make_shared<UtilRepository>(storage);
        // Given the same default lock code that was just written to AppValues.
        settings = std::make_shared<Settings>(storage, values.defaultLockCode);
        playlists =
            std::make_shared<PlaylistRepository>(storage, util, std::make_shared<DataEncodeRepository>(), settings);
        // The lambda holds its own copy of the clockMs pointer, so moving *clockMs in a test moves
        // the guard's time without real waiting.
        pinGuard = std::make_shared<PinGuard>(settings, [clock = clockMs] { return *clock; });
        player = std::make_shared<PlayerRepository>(util, settings, &AppValues::instance());
        localization = std::make_shared<LocalizationBloc>(settings);

        source->lists.movieCategories = {category("all", "All"),
                                         category("recent", "Recent"),
                                         category("continue-watching", "Continue"),
                                         category("favorites", "Favourites"),
                                         category("m-act", "Action"),
                                         category("m-doc", "Documentary")};
        source->lists.channelCategories = {category("all", "All"), category("c-news", "News"),
                                           category("c-sport", "Sport"), category("c-kids", "Kids")};
        // Three movies in the history, the second one also half-watched; a fourth never seen.
        for (int i = 1; i <= 3; ++i) {
            auto movie = std::make_shared<ContentModel>(
                ContentModel{.id = QStringLiteral("m%1").arg(i), .title = QStringLiteral("Movie %1").arg(i)});
            movie->watched = true;
            movie->liked = i == 2;
            movie->progress = i == 2 ? 0.4 : 0.0;
            source->lists.movies.append(movie);
        }
        // The stored lists match the catalogue flags above: m1 to m3 watched, m2 in
        // continue-watching at 0.40 and m2 as the only favourite.
        storage->saveStringData(QStringLiteral("watched-movies"), QStringLiteral("m1,m2,m3"));
        storage->saveStringData(QStringLiteral("continue-watch-movies"), QStringLiteral("m2-0.40"));
        storage->saveStringData(QStringLiteral("favorite-movies"), QStringLiteral("m2"));
        source->lists.movies.append(std::make_shared<ContentModel>(
            ContentModel{.id = QStringLiteral("m4"), .title = QStringLiteral("Never seen")}));
        // The history writer works over the same store that was seeded just above.
        content = std::make_shared<ContentBloc>(
            source, std::make_shared<ViewingHistoryWriter>(std::make_shared<ViewingHistory>(storage)), storage);
        content->loadContents();
        // Polls for up to 5000 ms, processing events, until loading has finished.
        QTRY_COMPARE_WITH_TIMEOUT(content->state().status, ContentProcessStatus::LOADED, 5000);

        window = std::make_unique<ScreenStack>();
        window->resize(1280, 720);
        window->show();
        window->activateWindow();
        // Waiting for activation gives the window keyboard focus, which key-driven tests need.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    ~SettingWorld()
    {
        // The widgets are destroyed first, and only then is the store flushed.
        window.reset();
        storage->flush();
    }

    // The pop-up on top of the stack, or null.
    DialogOverlay *topDialog() const { return qobject_cast<DialogOverlay *>(window->top()); }

    // Writes the window as binDir/screenshots/settings/<name>.png, creating the folder first;
    // processEvents lets pending updates run before the grab.
    void saveShot(const QString &name) const
    {
        const QString folder = TestEnv::binDir() + QStringLiteral("/screenshots/settings");
        QDir().mkpath(folder);
        QApplication::processEvents();
        window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};
