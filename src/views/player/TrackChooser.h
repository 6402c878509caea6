#pragma once

#include "player/VideoPlayer.h"

#include <QList>
#include <QSize>

#include <functional>

class QWidget;

// The subtitle and audio choosers of the player: a toast when the stream has no track of its own
// (yet), otherwise a dialog listing the offered tracks that hands the picked one to the action.
namespace TrackChooser {

// What a chooser offers: the tracks in the player's order and the current one's index (-1 when
// the current track is not offered).
struct Offer {
    QList<MediaTrack> tracks;
    int selectedIndex = -1;
};

// "auto" and "no" once each, other tracks once per language.
Offer offerTracks(const QList<MediaTrack> &tracks, const MediaTrack &current);
// Size of the chooser dialog for the number of offered tracks.
QSize dialogSize(int count);

void chooseSubtitle(QWidget *over, const VideoPlayer &player, const std::function<void(const MediaTrack &)> &action);
void chooseAudio(QWidget *over, const VideoPlayer &player, const std::function<void(const MediaTrack &)> &action);

} // namespace TrackChooser
