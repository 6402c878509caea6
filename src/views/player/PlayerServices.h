#pragma once

#include <memory>

#include <QString>

class ContentBloc;
class EpisodsBloc;
class ImageCache;
class PlaybackService;
class Settings;
struct AppValues;
struct ChannelModel;
struct ContentModel;
struct EpisodModel;

// What the player views need from the rest of the program. The playback service is required;
// without the settings the drawer's corner choice is not saved, and without a controller nothing
// is recorded as viewed (and catch-up has no programme list).
struct PlayerServices final {
    std::shared_ptr<PlaybackService> playback;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<ContentBloc> contentBloc;
    std::shared_ptr<EpisodsBloc> episodsBloc;
    // The selected account's kind (M3U items play their own address); null reads as Xtream.
    const AppValues *values = nullptr;
    // Channel logos and episode stills; none without.
    ImageCache *images = nullptr;
};

// The item under the control bar: a channel (live or catch-up), a movie, an episode, or the full
// path of a local file. One of the fields is set.
struct PlayerContent final {
    std::shared_ptr<ChannelModel> channel;
    std::shared_ptr<ContentModel> movie;
    std::shared_ptr<EpisodModel> episod;
    QString filePath;

    // The record's id; for a file its path.
    QString id() const;
};
