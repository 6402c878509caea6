#pragma once

#include "player/VideoPlayer.h"
#include "player/VideoView.h"

#include <QColor>
#include <QMargins>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class Settings;
class UtilRepository;
struct ProgramModel;

// The look of the seek bar the control bar draws over every video.
struct SeekBarTheme {
    int stripHeight = 36;
    int marginX = 16;
    double barHeight = 3.2;
    double hoverBarHeight = 5.6;
    int hoverAnimationMs = 300;
    QColor unplayedColor = QColor(255, 255, 255, 61); // white at 24 %
    QColor bufferedColor = QColor(255, 255, 255, 61);
    QColor playedColor = QColor(255, 255, 255);
    QColor thumbColor = QColor(255, 255, 255);
    int thumbDiameter = 12;
    int thumbAppearMs = 150;
    bool seekOnClickAndDrag = true;
};

// What a track chooser offers: the tracks in the player's order and the current one's index
// (-1 when the current track is not offered).
struct TrackOffer {
    QList<MediaTrack> tracks;
    int selectedIndex = -1;
};

// The shell's side of a track chooser: a toast, and a dialog showing the offer that calls
// onPick with the chosen index.
struct TrackChooserUi {
    std::function<void(const QString &text)> showToast;
    std::function<void(const QString &title, const QSize &size, const QMargins &contentMargins, const TrackOffer &offer,
                       std::function<void(int index)> onPick)>
        showDialog;
};

// Everything around the video player that is not drawing: stream URLs of an Xtream account,
// the track choosers, volume and seek steps, and the stored subtitle and picture-in-picture
// settings.
class PlayerRepository final {
public:
    PlayerRepository(std::shared_ptr<UtilRepository> util, std::shared_ptr<Settings> settings);

    // Server, kind word, user name, password, id, then the extension. Live channels end in ".ts",
    // or ".m3u8" when the stored stream format is HLS ("2").
    QString getPlayUrl(const QString &kind, const QString &id, const QString &extension) const;
    // The catch-up URL of a programme: its start in local time as "yyyy-MM-dd:HH-mm" and its
    // length in whole minutes. Empty when the programme's times are not numbers.
    QString getProgramPlayUrl(const QString &streamId, const ProgramModel &program) const;

    static void volumDown(VideoPlayer &player);
    static void volumUp(VideoPlayer &player);
    // 30 s back; under 30 s goes to the start.
    static void seekPreview(VideoPlayer &player);
    // 30 s ahead while 30 s remain, else to the end. A live stream has no end to go to.
    static void seekForward(VideoPlayer &player);

    QColor getSubtitleColor(bool background) const;
    double getSubtitleSize() const;
    bool getSubtitleEnabled() const;
    int getPicturePostion() const;
    double getPictureSize() const;
    // The stored subtitle settings as a video view's style.
    SubtitleStyle getSubtitleStyle() const;

    // The tracks a chooser offers: "auto" and "no" once each, other tracks once per language.
    static TrackOffer offerTracks(const QList<MediaTrack> &tracks, const MediaTrack &current);
    // Show the subtitle (audio) chooser for the player, or a toast when it has no track of its
    // own yet; the action receives the picked track.
    void setSubtitle(const TrackChooserUi &ui, const VideoPlayer &player,
                     const std::function<void(const MediaTrack &)> &action) const;
    void setAutioTrack(const TrackChooserUi &ui, const VideoPlayer &player,
                       const std::function<void(const MediaTrack &)> &action) const;
    // Size of the chooser dialog for the number of offered tracks.
    static QSize trackDialogSize(int count);

    // The seek bar's look (colours and sizes) that every player uses.
    static SeekBarTheme seekBarTheme() { return SeekBarTheme{}; }
    // The same look under the name the rest of the system knows it by; it sets nothing.
    static SeekBarTheme setPlayerTheme() { return seekBarTheme(); }

private:
    void chooseTrack(const TrackChooserUi &ui, const QList<MediaTrack> &tracks, const MediaTrack &current,
                     const QString &emptyText, const QString &title,
                     const std::function<void(const MediaTrack &)> &action) const;

    std::shared_ptr<UtilRepository> m_util;
    std::shared_ptr<Settings> m_settings;
};
