#include "player/ReloadPolicy.h"

bool ReloadPolicy::request()
{
    if (!m_canReopen) {
        m_count = kLimit;
        return false;
    }
    if (m_pending)
        return false;
    m_pending = true;
    ++m_count;
    return true;
}

ReloadPolicy::Outcome ReloadPolicy::playing(bool playing)
{
    if (!playing)
        return {};
    m_count = 0;
    return {PlayerStatus::playing, false};
}

ReloadPolicy::Outcome ReloadPolicy::buffering(bool buffering, bool showingPicture)
{
    if (!buffering && m_count < kLimit) {
        // Buffering ended on a picture: nothing to reopen.
        if (!m_pending && showingPicture)
            return {PlayerStatus::playing, false};
        return {PlayerStatus::playing, request()};
    }
    // Opening a stream reports buffering; that is no sign the stream works, so the count is
    // kept until the player actually plays.
    return {buffering ? PlayerStatus::buffering : PlayerStatus::playing, false};
}

ReloadPolicy::Outcome ReloadPolicy::failed()
{
    if (m_pending)
        return {PlayerStatus::playing, false};
    if (m_count < kLimit) {
        const bool reopen = request();
        if (m_count < kLimit || m_pending)
            return {PlayerStatus::playing, reopen};
    }
    return {PlayerStatus::error, false};
}
