#pragma once

#include <QLatin1StringView>

// Every key the program stores. Values are texts; lists are ids joined by ",".
namespace StorageKeys {

// Core box: settings and identity of the installation.
inline constexpr QLatin1StringView deviceId{"device-id"};
inline constexpr QLatin1StringView deviceKey{"device-key"};
inline constexpr QLatin1StringView macAddress{"mac-address"};
inline constexpr QLatin1StringView playlists{"playlists"};
inline constexpr QLatin1StringView languages{"languages"};
inline constexpr QLatin1StringView languageCode{"language-code"};
inline constexpr QLatin1StringView recentPlaylistId{"recent-playlist-id"};
inline constexpr QLatin1StringView timeFormat{"time-format"};
inline constexpr QLatin1StringView sortChannelType{"sort-channel-type"};
inline constexpr QLatin1StringView contentCategoryViewMode{"content-category-view-mode"};
inline constexpr QLatin1StringView contentUpdatePeriod{"content-update-period"};
inline constexpr QLatin1StringView savedContentUpdateDate{"saved-content-update-date"};
inline constexpr QLatin1StringView streamFormat{"stream-format"};
inline constexpr QLatin1StringView lockCode{"lock-code"};
// Wrong PINs in a row, and the time (ms since the epoch, decimal) before which no PIN is taken.
inline constexpr QLatin1StringView lockFailures{"lock-failures"};
inline constexpr QLatin1StringView lockWaitUntil{"lock-wait-until"};
inline constexpr QLatin1StringView pipSize{"pip-size"};
inline constexpr QLatin1StringView pipPosition{"pip-position"};
inline constexpr QLatin1StringView subtitleEnabled{"subtitle-enabled"};
inline constexpr QLatin1StringView subtitleSize{"subtitle-size"};
inline constexpr QLatin1StringView subtitleColor{"subtitle-color"};
inline constexpr QLatin1StringView subtitleBackgroundColor{"subtitle-background-color"};
// Streams at once per playlist, set by the user where a provider states a wrong limit: a JSON
// object of playlist id to a whole number.
inline constexpr QLatin1StringView connectionLimits{"connection-limits"};
// Largest size of a live channel's back buffer on disk, in MiB (decimal); 0 turns it off.
inline constexpr QLatin1StringView timeShiftSize{"time-shift-size"};
// Programmes to record at their time: a JSON list of {channel, url, programme, start, end (ISO
// 8601, UTC), state, note, path}.
inline constexpr QLatin1StringView scheduledRecordings{"scheduled-recordings"};
// Reopens in a row after which a live channel is given up (decimal); "0" or none: never.
inline constexpr QLatin1StringView liveReconnectLimit{"live-reconnect-limit"};
// What the user set on each playlist beside its address, by address:
// {"address": {"user-agent": "...", "referrer": "...", "catchup-utc": true}}.
inline constexpr QLatin1StringView playlistOptions{"playlist-options"};

// Data box of a playlist: history, favourites, hidden categories and the catalogue cache.
inline constexpr QLatin1StringView watchedMovies{"watched-movies"};
inline constexpr QLatin1StringView watchedSeries{"watched-series"};
inline constexpr QLatin1StringView watchedChannels{"watched-channels"};
inline constexpr QLatin1StringView watchedEpisods{"watched-episods"};
inline constexpr QLatin1StringView favoriteMovies{"favorite-movies"};
inline constexpr QLatin1StringView favoriteSeries{"favorite-series"};
inline constexpr QLatin1StringView favoriteChannels{"favorite-channels"};
inline constexpr QLatin1StringView favoriteEpisods{"favorite-episods"};
inline constexpr QLatin1StringView continueWatchMovies{"continue-watch-movies"};
inline constexpr QLatin1StringView continueWatchEpisods{"continue-watch-episods"};
inline constexpr QLatin1StringView lockedMovies{"locked-movies"};
inline constexpr QLatin1StringView lockedSeries{"locked-series"};
inline constexpr QLatin1StringView lockedChannels{"locked-channels"};
inline constexpr QLatin1StringView savedMovieCategories{"saved-movie-categories"};
inline constexpr QLatin1StringView savedSeriesCategories{"saved-series-categories"};
inline constexpr QLatin1StringView savedChannelCategories{"saved-channel-categories"};
inline constexpr QLatin1StringView savedMovies{"saved-movies"};
inline constexpr QLatin1StringView savedSeries{"saved-series"};
inline constexpr QLatin1StringView savedChannels{"saved-channels"};
inline constexpr QLatin1StringView savedM3uData{"saved-m3u-data"};
// An M3U playlist's guide channels chosen by hand: {"channel id": "guide channel id"}.
inline constexpr QLatin1StringView guideChannelMapping{"guide-channel-mapping"};

// Box names.
inline constexpr QLatin1StringView coreBoxName{"core-tavrel-box"};
inline constexpr QLatin1StringView dataBoxPrefix{"tavrel-"};

} // namespace StorageKeys
