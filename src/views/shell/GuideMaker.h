#pragma once

#include "views/channels/ChannelsScreen.h"

// The guide grid for the live-TV screen, made with the screen's own services: the grid asks its
// programmes through the same controller and shares its number-entry timer.
std::function<QWidget *(QString focusChannelId, ChannelsScreen::Services::GuidePlay onPlay)>
guideMaker(const ChannelsScreen::Services &services);
