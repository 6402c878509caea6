#pragma once

#include "models/ChannelModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class VideoPlayer;

// The video area of the channels screen: the preview, or the whole screen in full screen. The
// slot plays its channel on the shared player; the screen hands it a new channel or a new play
// flag as they change and never disposes the player through it.
class LiveVideoSlot : public QWidget {
    Q_OBJECT
public:
    struct Args {
        VideoPlayer *player = nullptr;
        std::shared_ptr<ChannelModel> channel;
        bool play = true;
        bool fullScreen = false;
        std::function<void()> onBack;
        std::function<void(bool next)> onSkip;
        std::function<void()> onRefresh;
        // The control bar's previous-channel button; null: none.
        std::function<void()> onPrevious;
    };
    using Factory = std::function<LiveVideoSlot *(const Args &args, QWidget *parent)>;

    // What a programme without an archive, or a stream that cannot open, shows.
    static constexpr const char *kUnavailableText = "Unavailable to play the program";

    using QWidget::QWidget;
    virtual void setChannel(const std::shared_ptr<ChannelModel> &channel, bool play) = 0;
    virtual std::shared_ptr<ChannelModel> channel() const = 0;
    // The same view moves between the preview and the whole screen, so the stream plays on
    // uninterrupted; `onBack` is what its back asks for there.
    virtual void setFullScreen(bool fullScreen, std::function<void()> onBack) = 0;
    // The live channel played before the one playing now (on any player); null when none.
    virtual std::shared_ptr<ChannelModel> previousChannel() const { return nullptr; }

signals:
    // A click on the slot (the preview enters full screen on it).
    void activated();
};
