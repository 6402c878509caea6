/*
 * Opens subtitle and audio track dialogs over a widget. The track list is first reduced to one
 * entry per language or special id, and the dialog height grows with that count. The picked index
 * is mapped back to a track of the reduced list before the action runs. When the player has only
 * special tracks, a toast is shown instead.
 */
#include "views/player/TrackChooser.h"

#include "repositories/util/UtilRepository.h"
#include "views/player/SetSubtitleWidget.h"
#include "views/widgets/Popups.h"

#include <QMargins>

#include <algorithm>

namespace TrackChooser {

namespace {

void choose(QWidget *over, const QList<MediaTrack> &tracks, const MediaTrack &current, const QString &emptyText,
            const QString &title, const std::function<void(const MediaTrack &)> &action)
{
    // Special tracks alone do not count as tracks to choose from.
    const bool hasOwn = std::any_of(tracks.cbegin(), tracks.cend(), [](const MediaTrack &t) { return !t.isSpecial(); });
    if (!hasOwn) {
        Popups::showToast(over, emptyText);
        return;
    }
    const Offer offer = offerTracks(tracks, current);
    const QSize size = dialogSize(static_cast<int>(offer.tracks.size()));
    Popups::AlertOptions options;
    options.contentPadding = QMargins(5, 0, 5, 15);
    // The lambda keeps its own copy of the reduced list and ignores an index outside it, such as
    // -1.
    auto onPick = [tracks = offer.tracks, action](int index) {
        if (action && index >= 0 && index < tracks.size())
            action(tracks.at(index));
    };
    Popups::showAlertDialog(over, title, new SetSubtitleWidget(offer.tracks, offer.selectedIndex, std::move(onPick)),
                            size.width(), size.height(), options);
}

} // namespace

Offer offerTracks(const QList<MediaTrack> &tracks, const MediaTrack &current)
{
    Offer offer;
    for (const MediaTrack &track : tracks) {
        // The first track of each language or special id is kept, in the input's order.
        const bool taken = std::any_of(offer.tracks.cbegin(), offer.tracks.cend(), [&](const MediaTrack &offered) {
            // Special tracks are told apart by id, the others by language (an absent language
            // matches another absent one, the special tracks' included).
            return track.isSpecial() ? offered.id == track.id : offered.language == track.language;
        });
        if (!taken)
            offer.tracks.append(track);
    }
    // The index is -1 when current is not among the kept tracks.
    offer.selectedIndex = static_cast<int>(offer.tracks.indexOf(current));
    return offer;
}

QSize dialogSize(int count)
{
    // The height is 50 px per track plus 200, capped at 600: 4 tracks give 400, and 8 or more give
    // 600.
    return {400, std::min(50 * count + 200, 600)};
}

void chooseSubtitle(QWidget *over, const VideoPlayer &player, const std::function<void(const MediaTrack &)> &action)
{
    choose(over, player.state().subtitleTracks, player.state().subtitleTrack,
           UtilRepository::getText(QStringLiteral("no_subtitle"), QStringLiteral("No subtitle or not loading yet")),
           UtilRepository::getText(QStringLiteral("subtitle"), QStringLiteral("Subtitle")), action);
}

void chooseAudio(QWidget *over, const VideoPlayer &player, const std::function<void(const MediaTrack &)> &action)
{
    choose(over, player.state().audioTracks, player.state().audioTrack,
           UtilRepository::getText(QStringLiteral("no_audio"), QStringLiteral("No audio tracks or not loading yet")),
           UtilRepository::getText(QStringLiteral("audio_track"), QStringLiteral("Audio Track")), action);
}

} // namespace TrackChooser
