#include "app/ServiceSetup.h"

#include "blocs/ViewingHistoryWriter.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/content/RepositoryContentSource.h"
#include "blocs/episods/EpisodsBloc.h"
#include "blocs/localization/LocalizationBloc.h"
#include "blocs/playlist/PlayListBloc.h"
#include "blocs/user/UserBloc.h"
#include "core/AppValues.h"
#include "core/PlatformInfo.h"
#include "core/ServiceRegistry.h"
#include "player/PlaybackService.h"
#include "player/PlayerRepository.h"
#include "player/RecordingSchedule.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/data_encode/DataEncodeRepository.h"
#include "repositories/history/ViewingHistory.h"
#include "repositories/playlist/PlaylistRepository.h"
#include "repositories/util/UtilRepository.h"
#include "store/BoxStore.h"
#include "store/PinGuard.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"
#include "views/images/ImageCache.h"
#include "views/shell/MyApp.h"

#include <QApplication>

#include <clocale>
#include <memory>

namespace {
// A configuration object without fields; registered first and ready at once.
struct AppConfig final {};

// The playlist controller's selection: the session's select step for the screen that asked,
// without leaving that screen.
QCoro::Task<> selectWithoutNavigating(std::weak_ptr<PlaylistRepository> playlists, QObject *context, QString playlistId)
{
    auto *screen = qobject_cast<QWidget *>(context);
    MyApp *app = MyApp::of(screen);
    auto repository = playlists.lock();
    if (!app || !repository)
        co_return;
    co_await repository->select(app->screenContext(screen), playlistId, false);
}

std::shared_ptr<HistoryWriter> historyWriter(const std::shared_ptr<StorageRepository> &storage)
{
    return std::make_shared<ViewingHistoryWriter>(std::make_shared<ViewingHistory>(storage));
}

} // namespace

namespace ServiceSetup {

void registerServices(ServiceRegistry &registry)
{
    registry.registerSingletonAsync<AppConfig>(
        []() -> QCoro::Task<std::shared_ptr<AppConfig>> { co_return std::make_shared<AppConfig>(); });
    registry.registerLazySingleton<UtilRepository>(
        [] { return std::make_shared<UtilRepository>(ServiceRegistry::instance().get<StorageRepository>()); });
    registry.registerLazySingleton<PlaylistRepository>([] {
        ServiceRegistry &r = ServiceRegistry::instance();
        return std::make_shared<PlaylistRepository>(r.get<StorageRepository>(), r.get<UtilRepository>(),
                                                    r.get<DataEncodeRepository>(), r.get<Settings>());
    });
    registry.registerLazySingleton<StorageRepository>([] { return std::make_shared<StorageRepository>(); });
    // The default PIN comes from the environment file, read after the services are registered.
    registry.registerLazySingleton<Settings>([] {
        return std::make_shared<Settings>(ServiceRegistry::instance().get<StorageRepository>(),
                                          AppValues::instance().defaultLockCode);
    });
    registry.registerLazySingleton<PlayerRepository>([] {
        ServiceRegistry &r = ServiceRegistry::instance();
        return std::make_shared<PlayerRepository>(r.get<UtilRepository>(), r.get<Settings>(), &AppValues::instance());
    });
    registry.registerLazySingleton<ContentRepository>([] {
        ServiceRegistry &r = ServiceRegistry::instance();
        return std::make_shared<ContentRepository>(r.get<StorageRepository>(), r.get<UtilRepository>(),
                                                   r.get<Settings>(), &AppValues::instance());
    });
    registry.registerLazySingleton<DataEncodeRepository>([] { return std::make_shared<DataEncodeRepository>(); });
}

AppContext makeAppContext(ServiceRegistry &registry)
{
    AppContext c;
    c.storage = registry.get<StorageRepository>();
    c.util = registry.get<UtilRepository>();
    c.encode = registry.get<DataEncodeRepository>();
    c.playlists = registry.get<PlaylistRepository>();
    c.catalogue = registry.get<ContentRepository>();
    c.player = registry.get<PlayerRepository>();
    c.values = &AppValues::instance();
    c.settings = registry.get<Settings>();
    c.pinGuard = std::make_shared<PinGuard>(c.settings);
    c.history = std::make_shared<ViewingHistory>(c.storage);
    c.images = std::make_shared<ImageCache>(ImageCache::programConfig());

    c.localization = std::make_shared<LocalizationBloc>(c.settings);
    c.playList = std::make_shared<PlayListBloc>(
        [playlists = std::weak_ptr<PlaylistRepository>(c.playlists)](QObject *context, QString playlistId) {
            return selectWithoutNavigating(playlists, context, std::move(playlistId));
        });
    c.user = std::make_shared<UserBloc>();
    c.content = std::make_shared<ContentBloc>(std::make_shared<RepositoryContentSource>(c.catalogue),
                                              historyWriter(c.storage), c.storage);
    // The episode controller marks series in the one content controller the screens show.
    c.episods =
        std::make_shared<EpisodsBloc>(c.content.get(), historyWriter(c.storage), c.storage, &AppValues::instance());
    c.playback = std::make_shared<PlaybackService>(c.player);
    // A subtitle setting changed anywhere restyles whatever plays at once.
    c.playback->followSettings(c.settings);
    // The selected playlist's connection limit: the user's own for it, else what its Xtream
    // account stated when it was checked; an M3U list states none.
    c.playback->setConnectionLimitSource([values = c.values, settings = std::weak_ptr<Settings>(c.settings)] {
        PlaybackService::ConnectionLimit limit;
        if (!values->isM3uPlaylist) {
            limit.max = values->xtreamMaxConnections;
            limit.usedElsewhere = values->xtreamActiveConnections;
        }
        if (const auto stored = settings.lock()) {
            if (const int own = stored->connectionLimit(stored->selectedPlaylistId()); own > 0) {
                limit.max = own;
                limit.usedElsewhere = 0;
            }
        }
        return limit;
    });
    // The recordings scheduled in an earlier run are read now, so they start at their time.
    // Scheduled recordings keep the account's user name and password out of their stored
    // addresses; they are filled in from the selected account when a recording starts.
    c.playback->schedule()->setAccountSecrets(
        [values = c.values] { return QPair<QString, QString>(values->xtreamUsername, values->xtreamPassword); });
    // Live channels keep a back buffer on disk in the cache folder (30 minutes), as large as the
    // setting allows; a change applies to the channel playing now.
    const auto timeShift = [playback = std::weak_ptr<PlaybackService>(c.playback)](int megabytes) {
        TimeShiftConfig config;
        config.enabled = megabytes > 0;
        config.maxBytes = qint64(megabytes) << 20;
        config.folder = PlatformInfo::cacheFolder() + QStringLiteral("/timeshift");
        if (const auto service = playback.lock())
            service->setTimeShift(config);
    };
    timeShift(c.settings ? c.settings->timeShiftSizeMb() : Settings::kDefaultTimeShiftSizeMb);
    if (c.settings)
        QObject::connect(c.settings.get(), &Settings::timeShiftSizeMbChanged, c.playback.get(), timeShift);
    // Resume points reach the store through the controllers, so the grids show them at once.
    c.playback->setProgressSink(
        [content = std::weak_ptr<ContentBloc>(c.content),
         episods = std::weak_ptr<EpisodsBloc>(c.episods)](ContentsType kind, const QString &key, double fraction) {
            if (kind == ContentsType::movie) {
                if (const auto bloc = content.lock())
                    bloc->addToContinueMovies(key, fraction);
            } else if (kind == ContentsType::episod) {
                if (const auto bloc = episods.lock())
                    bloc->addToContinueEpisods(key, fraction);
            }
        });
    return c;
}

bool openCoreStore()
{
    const std::shared_ptr<StorageRepository> storage = ServiceRegistry::instance().get<StorageRepository>();
    return storage && QCoro::waitFor(storage->initCoreStorage());
}

void initVideoLibrary()
{
    // The video library parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
}

void closeStores()
{
    // Every pending write reaches its file before the boxes let go of their lock files.
    BoxStore::closeAll();
}

} // namespace ServiceSetup
