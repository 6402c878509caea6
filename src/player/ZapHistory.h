#pragma once

#include "models/ChannelModel.h"

#include <memory>

// The last two live channels played, for going back to the one before (a television's "previous
// channel"). Channels are told apart by id, so a reloaded catalogue's records still match.
class ZapHistory final {
public:
    // A live channel started playing (the same channel again changes nothing).
    void played(const std::shared_ptr<ChannelModel> &channel);
    // The channel played before the current one; null when there is none.
    std::shared_ptr<ChannelModel> previous() const { return m_previous; }
    std::shared_ptr<ChannelModel> current() const { return m_current; }
    void clear();

private:
    std::shared_ptr<ChannelModel> m_current;
    std::shared_ptr<ChannelModel> m_previous;
};
