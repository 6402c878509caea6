/*
 * Builds a factory for the guide grid that copies the live channel services once and makes a new
 * GuideScreen on each call, with the channel to focus and the play callback. The grid shares the
 * controller, settings, history, images and number timer with the channel list.
 */
#include "views/shell/GuideMaker.h"

#include "blocs/content/ContentBloc.h"
#include "views/guide/GuideScreen.h"

std::function<QWidget *(QString focusChannelId, ChannelsScreen::Services::GuidePlay onPlay)>
guideMaker(const ChannelsScreen::Services &channels)
{
    GuideScreen::Services services;
    services.content = channels.content;
    // The grid asks its programmes through the controller, as the channel list does.
    if (const auto content = channels.content)
        services.programmes = [content](QString channelId) { return content->programsOf(std::move(channelId)); };
    services.settings = channels.settings;
    services.history = channels.history;
    services.images = channels.images;
    services.numberTimer = channels.numberTimer;
    return [services](QString focusChannelId, ChannelsScreen::Services::GuidePlay onPlay) -> QWidget * {
        GuideScreen::Inputs inputs;
        inputs.focusChannelId = std::move(focusChannelId);
        inputs.onPlay = std::move(onPlay);
        return new GuideScreen(services, std::move(inputs));
    };
}
