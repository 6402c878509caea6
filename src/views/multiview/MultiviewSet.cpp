/*
 * Keeps the shared multiview channel list, at most kMaxTiles long, with one focus index that every
 * change keeps in range, or at -1 when the list is empty.
 */
#include "views/multiview/MultiviewSet.h"

#include "models/ChannelModel.h"

#include <algorithm>

namespace {

// The same channel even when the catalogue was loaded again and the record is a new one.
bool sameChannel(const ChannelModel &a, const ChannelModel &b)
{
    return a.id == b.id && a.m3uUrl == b.m3uUrl;
}

} // namespace

int MultiviewSet::indexOf(const std::shared_ptr<ChannelModel> &channel) const
{
    if (!channel)
        return -1;
    for (int i = 0; i < count(); ++i)
        if (m_channels[i] == channel || sameChannel(*m_channels[i], *channel))
            return i;
    return -1;
}

MultiviewSet::AddResult MultiviewSet::add(const std::shared_ptr<ChannelModel> &channel)
{
    if (const int at = indexOf(channel); at >= 0) {
        m_focus = at;
        return AddResult::alreadyThere;
    }
    if (!channel || isFull())
        return AddResult::full;
    m_channels.append(channel);
    m_focus = count() - 1;
    return AddResult::added;
}

void MultiviewSet::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    m_channels.removeAt(index);
    if (m_channels.isEmpty())
        m_focus = -1;
    else
        m_focus = std::clamp(m_focus > index ? m_focus - 1 : m_focus, 0, count() - 1);
}

void MultiviewSet::swapWithFirst(int index)
{
    if (index <= 0 || index >= count())
        return;
    m_channels.swapItemsAt(0, index);
    m_focus = 0;
}

void MultiviewSet::setFocus(int index)
{
    if (index >= 0 && index < count())
        m_focus = index;
}

void MultiviewSet::clear()
{
    m_channels.clear();
    m_focus = -1;
}

void MultiviewSet::belongTo(const QString &playlistId)
{
    // Switching to another playlist empties the set; a repeat call with the same id keeps it as it
    // is.
    if (playlistId == m_playlistId)
        return;
    m_playlistId = playlistId;
    clear();
}
