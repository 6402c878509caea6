#pragma once

#include "repositories/content/CatalogueLists.h"
#include "repositories/content/m3u/M3uStream.h"
#include "repositories/epg/GuidePlaylist.h"

#include <QByteArray>

#include <string_view>

// The favourite and watched id lists the parser marks items with, one pair per kind. Episodes
// are listed as "seriesId-entryNumber".
struct M3uMarks final {
    ViewingMarks movies;
    ViewingMarks series;
    ViewingMarks episods;
    ViewingMarks channels;
};

struct M3uPseudoTitles final {
    PseudoCategoryTitles movies;
    PseudoCategoryTitles series;
    PseudoCategoryTitles channels;
};

// Turns the text of an M3U playlist into the six catalogue lists. Pure: no I/O, no shared state,
// safe on any thread.
//
// Entries start at every "#EXTINF:" followed by a duration ("-1", "0", seconds); an entry's number (its id) is its
// position among them. The stream URL is the first line after the "#EXTINF" line that is neither empty nor a
// "#" option line, and must contain "http"; a "|Header=value&..." suffix is not part of it. Attributes come
// from the first tvg-name, tvg-logo and group-title of the "#EXTINF" line. Channels also get their
// guide id, number, request headers and catch-up rules (see M3uStream.h), with `user`'s settings
// under the playlist's own. The URL decides the kind (movie, series episode or
// channel); consecutive episodes of one title form a series with its seasons. One trailing "\r"
// is dropped from each line, so playlists saved with Windows line ends read the same.
//
// The picture and stream addresses of the records are slices of `text`: they share its storage,
// which therefore lives as long as any record does (the playlist's store keeps the same bytes).
CatalogueLists parseM3uText(const QByteArray &text, const M3uMarks &marks, const M3uPseudoTitles &titles,
                          const M3uUserSettings &user = {});

// The guide sources named in the "#EXTM3U" line ("url-tvg", "x-tvg-url", "tvg-url", each a
// comma-separated list, in the order they appear) and the guide fields of every live channel,
// with the same ids parseM3uText gives the channel records.
GuidePlaylist parseM3uGuide(const QByteArray &text);

// Position of the next "#EXTINF:<duration>" at or after `from` (npos when there is none);
// `infoStart` is set just past the duration's first digit.
size_t nextM3uEntry(std::string_view text, size_t from, size_t &infoStart);
