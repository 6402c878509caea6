/*
 * Test fixtures for the live channel screens: a history writer that forwards to the real viewing
 * history, a helper that builds channel models, and a world with a real store in a temporary
 * folder plus a loopback server that answers programme guide requests and counts them. The world
 * sets the global app values to point at that server and folder. Tests fill source->lists first
 * and then call load(), which builds the content controller and waits until it has loaded.
 */
#pragma once

#include "blocs/content/ContentBloc.h"
#include "core/AppValues.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/util/UtilRepository.h"
#include "store/PinGuard.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"
#include "support/LoopbackServer.h"
#include "support/MemoryCatalogue.h"

#include <QCoroTask>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

// The content controller's marks written by the real viewing history.
class HistoryAdapter final : public HistoryWriter {
public:
    // Each call goes straight to a ViewingHistory over the same store, so marks made through the
    // content controller land in the real history files.
    explicit HistoryAdapter(std::shared_ptr<StorageRepository> storage) : m_history(std::move(storage)) {}
    QCoro::Task<bool> liked(ContentsType kind, QString id) override { return m_history.liked(kind, id); }
    QCoro::Task<bool> watched(ContentsType kind, QString id) override { return m_history.watched(kind, id); }
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString id, double fraction) override
    {
        return m_history.saveToContinueWatching(kind, id, fraction);
    }

private:
    ViewingHistory m_history;
};

// The playlist URL is left empty; the caller sets the channel number afterwards when it needs one.
inline std::shared_ptr<ChannelModel> channel(const QString &id, const QString &title, const QString &categoryId,
                                             bool liked = false)
{
    auto c = std::make_shared<ChannelModel>(
        ChannelModel{.id = id, .title = title, .categoryId = categoryId, .m3uUrl = QString()});
    c->liked = liked;
    return c;
}

// Real store files, a real guide server on 127.0.0.1 that counts its requests, and a content
// controller loaded with a small catalogue.
struct LiveWorld {
    QTemporaryDir dir;
    LoopbackServer server;
    // Atomic because it is raised inside the request handler, which may run on another thread than
    // the test.
    std::atomic<int> guideRequests{0};
    std::shared_ptr<StorageRepository> storage;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<PinGuard> pinGuard;
    std::shared_ptr<ViewingHistory> history;
    std::shared_ptr<ContentRepository> catalogue;
    std::shared_ptr<ContentBloc> bloc;
    std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();

    LiveWorld()
    {
        // Only the get_simple_data_table action is answered, with 404 for any other; the stream id
        // is not checked, so every channel gets the same listing.
        server.server().Get("/player_api.php", [this](const httplib::Request &request, httplib::Response &response) {
            if (request.get_param_value("action") != "get_simple_data_table") {
                response.status = 404;
                return;
            }
            ++guideRequests;
            response.set_content(guideAnswer().toStdString(), "application/json");
        });
        server.start();
        AppValues &values = AppValues::instance();
        values.localDataPath = dir.filePath(QStringLiteral("localData"));
        values.xtreamApiUrl = server.url(QStringLiteral("/player_api.php?username=u&password=p"));
        // The guide times below are written in local time with no server offset, so on-now
        // matching uses them as written.
        values.serverTimeOffset = 0;
        values.isM3uPlaylist = false;
        storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
        QVERIFY(QCoro::waitFor(storage->initDataStroage(QStringLiteral("p1"))));
        settings = std::make_shared<Settings>(storage, QStringLiteral("4321"));
        catalogue = std::make_shared<ContentRepository>(storage, std::make_shared<UtilRepository>(storage), settings,
                                                        &AppValues::instance());
        pinGuard = std::make_shared<PinGuard>(settings);
        history = std::make_shared<ViewingHistory>(storage);
        // Lists come from memory, but the guide is read through the real repository and so from
        // this loopback server.
        source->guide = catalogue;
    }

    // The guide: one programme that ended, the one on now, then two more.
    static QByteArray guideAnswer()
    {
        // Four programmes of an hour each, shifted back ten minutes. For i = -1 to 2 the starts
        // are now minus 70 minutes (already ended), now minus 10 (on now), now plus 50 and now
        // plus 110; ids run 9 to 12 and titles Show 0 to Show 3, sent base64-encoded.
        const QDateTime now = QDateTime::currentDateTime();
        QByteArray out = "{\"epg_listings\":[";
        for (int i = -1; i <= 2; ++i) {
            const QDateTime start = now.addSecs(i * 3600 - 600);
            const QDateTime end = start.addSecs(3600);
            const QString title = QStringLiteral("Show %1").arg(i + 1).toUtf8().toBase64();
            if (i > -1)
                out += ',';
            out += QStringLiteral("{\"id\":\"%1\",\"title\":\"%2\",\"start\":\"%3\",\"end\":\"%4\","
                                  "\"description\":\"\",\"has_archive\":1}")
                       .arg(i + 10)
                       .arg(title, start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                       .toUtf8();
        }
        return out + "]}";
    }

    // The controller is built here and not in the constructor, so a test can change source->lists
    // first; it waits up to five seconds for LOADED.
    void load()
    {
        bloc = std::make_shared<ContentBloc>(source, std::make_shared<HistoryAdapter>(storage), storage);
        bloc->loadContents();
        QTRY_COMPARE_WITH_TIMEOUT(bloc->state().status, ContentProcessStatus::LOADED, 5000);
    }
};
