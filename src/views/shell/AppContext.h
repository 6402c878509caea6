#pragma once

#include <memory>

class ContentBloc;
class ContentRepository;
class DataEncodeRepository;
class ImageCache;
class EpisodsBloc;
class LocalizationBloc;
class PlayListBloc;
class PinGuard;
class PlaybackService;
class PlayerRepository;
class PlaylistRepository;
class Settings;
class StorageRepository;
class ViewingHistory;
struct AppValues;
class UserBloc;
class UtilRepository;

// Everything the screens share for the whole run: the repositories, the player repository and
// exactly one instance of each state controller. Start-up builds it once, in start-up order, and
// hands it to the root; the root gives each screen the part it needs through the screen's own
// services struct. Nothing else makes a controller.
struct AppContext final {
    std::shared_ptr<StorageRepository> storage;
    std::shared_ptr<UtilRepository> util;
    std::shared_ptr<DataEncodeRepository> encode;
    std::shared_ptr<PlaylistRepository> playlists;
    std::shared_ptr<ContentRepository> catalogue;
    std::shared_ptr<PlayerRepository> player;
    // Every user setting, typed, with a change signal each; screens read and write settings only
    // here and follow the signals.
    std::shared_ptr<Settings> settings;
    // Every parental PIN check, with the wait after repeated wrong PINs.
    std::shared_ptr<PinGuard> pinGuard;
    // The selected playlist's watched lists.
    std::shared_ptr<ViewingHistory> history;
    // The installation's identity, the environment's values and the selected playlist's account
    // (kind and Xtream server), kept current by the playlist session; it lives for the whole run.
    const AppValues *values = nullptr;
    // Posters, logos, portraits and stills from the network, with their disk and memory cache.
    std::shared_ptr<ImageCache> images;
    // Makes every screen's player and holds the playback policy (resume points, reloads).
    std::shared_ptr<PlaybackService> playback;

    std::shared_ptr<LocalizationBloc> localization;
    std::shared_ptr<PlayListBloc> playList;
    std::shared_ptr<UserBloc> user;
    std::shared_ptr<ContentBloc> content;
    std::shared_ptr<EpisodsBloc> episods;
};
