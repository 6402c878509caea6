/*
 * Remembers the current and the previous live channel; current moves into previous only when a
 * channel with a different id starts.
 */
#include "player/ZapHistory.h"

void ZapHistory::played(const std::shared_ptr<ChannelModel> &channel)
{
    if (!channel || channel->id.isEmpty())
        return;
    // The same id swaps in the newer record but keeps previous, so the channel to go back to is
    // not lost.
    if (m_current && m_current->id == channel->id) {
        m_current = channel;
        return;
    }
    m_previous = m_current;
    m_current = channel;
}

void ZapHistory::clear()
{
    m_current.reset();
    m_previous.reset();
}
