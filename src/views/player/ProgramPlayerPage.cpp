/*
 * Hosts a ChannelPlayer for one channel's programme on a player the page owns. The player comes
 * from the playback service when one is given and is created directly otherwise. Back removes the
 * page from its screen stack, and destruction tears down the view before the player.
 */
#include "views/player/ProgramPlayerPage.h"

#include "player/PlaybackService.h"
#include "player/VideoPlayer.h"
#include "views/base/ScreenStack.h"
#include "views/player/ChannelPlayer.h"

#include <QVBoxLayout>

ProgramPlayerPage::ProgramPlayerPage(const std::shared_ptr<ChannelModel> &channel, PlayerServices services,
                                     QWidget *parent)
    : QWidget(parent), m_player(services.playback ? services.playback->makePlayer() : new VideoPlayer())
{
    setObjectName(QStringLiteral("catchUpPlayerPage"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#catchUpPlayerPage { background: black; }"));
    ChannelPlayer::Options options;
    options.player = m_player;
    options.kind = ContentsType::program;
    options.play = true;
    options.channel = channel;
    options.disposeOnBack = true;
    options.onBack = [this] {
        if (ScreenStack *stack = ScreenStack::of(this))
            stack->remove(this);
    };
    m_view = new ChannelPlayer(options, std::move(services), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setFocus();
}

ProgramPlayerPage::~ProgramPlayerPage()
{
    // The view is deleted first because it was handed m_player in its options; only then is the
    // player disposed and freed.
    delete m_view;
    m_player->dispose();
    delete m_player;
}
