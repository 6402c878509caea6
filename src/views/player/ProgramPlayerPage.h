#pragma once

#include "views/player/PlayerServices.h"

#include <QWidget>

#include <memory>

class ChannelPlayer;
class VideoPlayer;
struct ChannelModel;

// The page the catch-up player fills: it plays the content controller's selected programme of the
// channel on a player of its own, releases that player after the view, and leaves the screen stack
// on back.
class ProgramPlayerPage final : public QWidget {
    Q_OBJECT
public:
    ProgramPlayerPage(const std::shared_ptr<ChannelModel> &channel, PlayerServices services, QWidget *parent = nullptr);
    ~ProgramPlayerPage() override;

    ChannelPlayer *view() const { return m_view; }

private:
    VideoPlayer *m_player;
    ChannelPlayer *m_view = nullptr;
};
