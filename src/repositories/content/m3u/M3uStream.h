#pragma once

#include "models/ChannelStream.h"

#include <QString>

#include <memory>
#include <string_view>

// What the "#EXTM3U" line and the user's settings of a playlist give every channel: default
// catch-up rules and request headers (the line's own win over the user's).
struct M3uPlaylistStream final {
    ChannelCatchup catchup;
    StreamHeaders headers;
};

// What a user sets on a playlist beside its address.
struct M3uUserSettings final {
    QByteArray userAgent;
    QByteArray referrer;
    bool catchupUtc = false; // the provider's catch-up addresses want UTC times
};

// Reads the defaults of the "#EXTM3U" line (`header`, the line itself) over the user's settings.
M3uPlaylistStream readM3uPlaylistStream(std::string_view header, const M3uUserSettings &user);

// The same for a whole playlist text (its "#EXTM3U" line, when it has one).
M3uPlaylistStream readM3uPlaylistStreamOfText(std::string_view text, const M3uUserSettings &user);

// The stream fields of one channel entry.
struct M3uEntryStream final {
    ChannelStream stream;
    std::string_view guideId; // "tvg-id"
    int number = 0;           // "tvg-chno", "channel-number" or "tvg-lcn"; 0 when none
    std::string_view address; // the address line without its "|Header=value" suffix
};

// Reads an entry: the "#EXTINF" line `info`, the option lines between it and the address
// ("#EXTVLCOPT:", "#EXTVLCOPT--", "#EXTHTTP:") and the address line with its optional
// "|User-Agent=...&Referer=..." suffix (URL-encoded values). The entry's own fields win over the
// playlist's, then over the user's settings.
M3uEntryStream readM3uEntryStream(std::string_view info, std::string_view options, std::string_view addressLine,
                                  const M3uPlaylistStream &playlist);

// The address line without its header suffix.
std::string_view m3uAddressOf(std::string_view addressLine);

// The channel stream to keep for an entry: null when it holds nothing, else `previous` when that
// is equal (neighbouring channels usually share it), else a new one.
std::shared_ptr<const ChannelStream> shareChannelStream(ChannelStream stream,
                                                        std::shared_ptr<const ChannelStream> &previous);
