#pragma once

#include "models/ContentsType.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class ImageCache;
class ContentBloc;
class PlayerGlyphButton;
class ProgramBanner;
class Settings;
class VideoPlayer;
struct ChannelModel;

// The bottom bar of the control layer over black at 54 %: the programme banner (channels and
// catch-up), the seek bar and position, then the track choosers, the transport buttons (previous,
// rewind, play/pause, forward, next), loop, settings and full screen, and for lists the button
// that opens the list below. Seeking and play/pause go to the player directly; everything else
// is a signal for the control layer.
class PlayerBottomBar final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        VideoPlayer *player = nullptr;
        ContentsType kind = ContentsType::channel;
        std::shared_ptr<ChannelModel> channel; // the banner's channel
        std::shared_ptr<ContentBloc> contentBloc;
        std::shared_ptr<Settings> settings; // the banner's clock format
        bool withList = false;              // the list button (never for movies)
        ImageCache *images = nullptr;       // the banner's channel logo; none without
    };

    explicit PlayerBottomBar(const Options &options, QWidget *parent = nullptr);

    ProgramBanner *banner() const { return m_banner; }
    void setLooping(bool looping);
    // The play/pause glyph after the player's state.
    void refreshPlayButton();

signals:
    void audioClicked();
    void subtitleClicked();
    void skipClicked(bool next);
    void loopClicked();
    void settingsClicked();
    void fullScreenClicked();
    void listClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<VideoPlayer> m_player;
    ProgramBanner *m_banner = nullptr;
    PlayerGlyphButton *m_playButton = nullptr;
    PlayerGlyphButton *m_loopButton = nullptr;
};
