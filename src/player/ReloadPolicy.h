#pragma once

#include "models/PlayerStatus.h"

#include <optional>

// When a failing stream is reopened, and what the control layer shows meanwhile. A stream that
// fails or stops buffering without a picture is reopened up to kLimit times in a row; a picture
// on screen resets the count. One reopen is asked at a time: the player reports the end of
// buffering and the error together, and each must not ask again.
class ReloadPolicy final {
public:
    static constexpr int kLimit = 3;

    // What the layer does after a report: the status to show (none: unchanged) and whether to ask
    // the host for a reopen. A reopen is asked from the event loop, then reopenStarted() is called.
    struct Outcome {
        std::optional<PlayerStatus> status;
        bool reopen = false;
    };

    // canReopen: a host exists that can reopen the stream; without one the first failure stands.
    explicit ReloadPolicy(bool canReopen) : m_canReopen(canReopen) {}

    Outcome playing(bool playing);
    // showingPicture: the player is playing a picture as buffering ends.
    Outcome buffering(bool buffering, bool showingPicture);
    Outcome failed();
    void reopenStarted() { m_pending = false; }
    // Whether a host exists that can reopen (a player screen gains one when it opens an item).
    void setCanReopen(bool canReopen) { m_canReopen = canReopen; }
    // A new item: the count of reopens starts over.
    void reset()
    {
        m_count = 0;
        m_pending = false;
    }

    int count() const { return m_count; }
    bool isPending() const { return m_pending; }

private:
    // True when a reopen is to be asked now.
    bool request();

    bool m_canReopen;
    int m_count = 0;
    bool m_pending = false;
};
