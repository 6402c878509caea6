/*
 * Shared fixtures for the playback UI tests. PlaybackWorld builds real storage, settings,
 * repositories, the content and episode controllers and a silent playback service around a
 * loopback HTTP server that serves generated clips. It also offers helpers to load contents or a
 * series, push a screen, find and answer dialogs and save screenshots. StoreHistoryWriter passes
 * the controllers' marks to a ViewingHistory over the same storage, and movie() builds content
 * records for tests. The world's constructor overwrites the data path and Xtream settings of the
 * AppValues singleton, so a test that wants another provider must set them after building the
 * world.
 */
#pragma once

#include "blocs/content/ContentBloc.h"
#include "blocs/episods/EpisodsBloc.h"
#include "core/AppValues.h"
#include "player/PlaybackService.h"
#include "player/PlayerRepository.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "support/LoopbackServer.h"
#include "support/MediaFixtures.h"
#include "support/MemoryCatalogue.h"
#include "views/base/ScreenStack.h"
#include "views/widgets/DialogOverlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The controllers' marks written by the real viewing history into the real store.
class StoreHistoryWriter final : public HistoryWriter {
public:
    // The history is built over the shared storage, so its marks land in the same store the
    // world's controllers read.
    explicit StoreHistoryWriter(std::shared_ptr<StorageRepository> storage) : m_history(std::move(storage)) {}
    // Each mark is passed on unchanged and its task returned, so callers await the real store
    // write.
    QCoro::Task<bool> liked(ContentsType kind, QString id) override { return m_history.liked(kind, id); }
    QCoro::Task<bool> watched(ContentsType kind, QString id) override { return m_history.watched(kind, id); }
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString id, double fraction) override
    {
        return m_history.saveToContinueWatching(kind, id, fraction);
    }

private:
    ViewingHistory m_history;
};

inline std::shared_ptr<ContentModel> movie(const QString &id, const QString &categoryId, const QString &extension,
                                           double progress = 0)
{
    // Built through the JSON parser like a catalogue entry, with a title of the form "Movie <id>".
    auto m = ContentModel::fromJson(QJsonObject{{"id", id},
                                                {"category_id", categoryId},
                                                {"title", QStringLiteral("Movie %1").arg(id)},
                                                {"extension", extension}});
    // Progress is not part of the JSON and is set afterwards.
    m->progress = progress;
    return m;
}

// Real store files in a temporary folder, an Xtream media host on 127.0.0.1 serving generated
// files ("/movie/u/p/<id>.<ext>", "/series/u/p/<id>.<ext>"; ids from 900 up get the long clip),
// the content and episode controllers, the player repository, a playback service (silent
// players; resume points go to the controllers) and a screen stack 1280 x 720.
struct PlaybackWorld {
    // Declared first, so it is destroyed last, after every member that uses the store files inside
    // it.
    QTemporaryDir dir;
    LoopbackServer server;
    std::shared_ptr<StorageRepository> storage;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<UtilRepository> util;
    std::shared_ptr<ContentRepository> catalogue;
    std::shared_ptr<PlayerRepository> player;
    std::shared_ptr<PlaybackService> playback;
    // The in-memory source the content controller loads its catalogue from.
    std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();
    std::shared_ptr<ContentBloc> content;
    std::shared_ptr<EpisodsBloc> episods;
    std::unique_ptr<ScreenStack> stack;
    // Each clip is read once in the constructor and then served from memory on every request.
    std::string shortBytes, longBytes;

    PlaybackWorld()
    {
        const QString shortClip = MediaFixtures::multiTrackMp4();
        const QString longClip = MediaFixtures::longClip(6000);
        QVERIFY(!shortClip.isEmpty() && !longClip.isEmpty());
        shortBytes = readAll(shortClip);
        longBytes = readAll(longClip);
        server.server().Get(R"(^/(movie|series)/u/p/([0-9]+)\.(mp4|mkv)$)",
                            [this](const httplib::Request &request, httplib::Response &response) {
                                // Capture 2 is the numeric id: for example, "/movie/u/p/901.mkv"
                                // gets the long clip, "/series/u/p/12.mp4" the short one, both
                                // sent as video/mp4.
                                const bool longOne = std::stoi(request.matches[2]) >= 900;
                                response.set_content(longOne ? longBytes : shortBytes, "video/mp4");
                            });
        server.start();

        AppValues &values = AppValues::instance();
        // Store files go under the temporary folder, so they vanish with the world.
        values.localDataPath = dir.filePath(QStringLiteral("localData"));
        values.isM3uPlaylist = false;
        values.xtreamServer = server.url();
        values.xtreamUsername = QStringLiteral("u");
        values.xtreamPassword = QStringLiteral("p");
        values.xtreamApiUrl = server.url(QStringLiteral("/player_api.php?username=u&password=p"));
        values.serverTimeOffset = 0;

        storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
        // Core storage is set up before the profile data storage for "p1".
        QVERIFY(QCoro::waitFor(storage->initDataStroage(QStringLiteral("p1"))));
        util = std::make_shared<UtilRepository>(storage);
        settings = std::make_shared<Settings>(storage);
        catalogue = std::make_shared<ContentRepository>(storage, util, settings, &AppValues::instance());
        player = std::make_shared<PlayerRepository>(util, settings, &AppValues::instance());
        auto history = std::make_shared<StoreHistoryWriter>(storage);
        content = std::make_shared<ContentBloc>(source, history, storage);
        episods = std::make_shared<EpisodsBloc>(content.get(), history, storage, &AppValues::instance());
        VideoPlayer::Config config;
        // The null audio output keeps players silent on test machines.
        config.audioOutput = QStringLiteral("null");
        playback = std::make_shared<PlaybackService>(player, config);
        // Resume fractions from the players go to the movie or the episode controller by kind;
        // other kinds are dropped.
        playback->setProgressSink([this](ContentsType kind, const QString &key, double fraction) {
            if (kind == ContentsType::movie)
                content->addToContinueMovies(key, fraction);
            else if (kind == ContentsType::episod)
                episods->addToContinueEpisods(key, fraction);
        });
        stack = std::make_unique<ScreenStack>();
        // A fixed window size gives screenshots and layouts the same geometry on every run.
        stack->resize(1280, 720);
    }

    ~PlaybackWorld()
    {
        // Screens go first, then the service whose progress sink calls the controllers, then the
        // controllers, so the sink is never called once they are gone.
        stack.reset();
        playback.reset();
        episods.reset();
        content.reset();
    }

    static std::string readAll(const QString &path)
    {
        QFile file(path);
        // An unreadable file yields an empty string, which is served as an empty body.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    void loadContents()
    {
        content->loadContents();
        // Waits up to ten seconds for the controller to reach LOADED.
        QTRY_COMPARE_WITH_TIMEOUT(content->state().status, ContentProcessStatus::LOADED, 10000);
    }

    // A series of the given seasons, each with `perSeason` episodes "<season>0<n>" of the
    // short clip, loaded into the episode controller from a detail answer.
    void loadSeries(const QString &seriesId, const QList<int> &seasons, int perSeason)
    {
        QJsonArray seasonList;
        QJsonObject episodes;
        for (const int season : seasons) {
            seasonList.append(
                QJsonObject{{"name", QStringLiteral("Season %1").arg(season)}, {"season_number", season}});
            QJsonArray list;
            for (int n = 1; n <= perSeason; ++n) {
                // The episode number is padded to two digits: season 2, episode 3 gives "203" and
                // season 1, episode 12 gives "112".
                list.append(QJsonObject{{"id", QStringLiteral("%1%2").arg(season).arg(n, 2, 10, QLatin1Char('0'))},
                                        {"season", season},
                                        {"title", QStringLiteral("S%1 E%2").arg(season).arg(n)},
                                        {"container_extension", "mp4"},
                                        {"info", QJsonObject{{"overview", QStringLiteral("Episode %1").arg(n)}}}});
            }
            // Episodes are keyed by the season number as a string.
            episodes.insert(QString::number(season), list);
        }
        auto series = ContentModel::fromJson(QJsonObject{{"id", seriesId}, {"title", QStringLiteral("Show")}});
        episods->loadEpisods(series, QJsonObject{{"seasons", seasonList}, {"episodes", episodes}});
        QTRY_COMPARE_WITH_TIMEOUT(episods->state().status, EpisodsProcessStatus::LOADED, 5000);
    }

    void show(QWidget *screen)
    {
        stack->push(screen);
        stack->show();
        // Blocks until the window is exposed, so later key and mouse events reach a visible
        // widget.
        QVERIFY(QTest::qWaitForWindowExposed(stack.get()));
        // No window manager on the test display: the window takes the keyboard itself.
        stack->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(stack.get()));
    }

    QStringList stored(QLatin1StringView key) const
    {
        // A comma-separated stored value; empty parts are skipped, so an empty value gives an
        // empty list.
        return storage->getStringData(QString(key)).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }

    // The open dialog over the stack whose texts include `text`; null when none.
    DialogOverlay *dialog(const QString &text) const
    {
        for (auto *overlay : stack->findChildren<DialogOverlay *>()) {
            // Dismissed overlays can still be children of the stack and are skipped.
            if (overlay->isDismissed())
                continue;
            // The first label containing the text is enough to match its overlay.
            for (QLabel *label : overlay->findChildren<QLabel *>()) {
                if (label->text().contains(text))
                    return overlay;
            }
        }
        return nullptr;
    }

    // Presses YES (or NO) on that dialog; false when there is none.
    bool answer(const QString &text, bool yes)
    {
        DialogOverlay *overlay = dialog(text);
        if (!overlay)
            return false;
        // The buttons are found by object name rather than caption.
        const QString name = yes ? QStringLiteral("yesButton") : QStringLiteral("noButton");
        for (QWidget *child : overlay->findChildren<QWidget *>()) {
            if (child->objectName() == name) {
                QTest::mouseClick(child, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }

    // Saves a picture of the window under the build folder.
    void screenshot(const QString &name) const
    {
        // The folder comes from the environment when it is set, and otherwise from the system's
        // temporary folder.
        const QString folder =
            qEnvironmentVariable("TAVREL_BIN_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        stack->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};
