#pragma once

#include "blocs/content/ContentState.h"

#include <QHash>
#include <QString>

#include <vector>

// The channel numbers of a list, for finding a channel by the number typed.
class ChannelNumbers final {
public:
    ChannelNumbers() = default;
    explicit ChannelNumbers(const ChannelList &channels);

    // The position of the channel with that number; -1 when none has it.
    int indexOf(int number) const { return m_positions.value(number, -1); }
    // Whether a number of more digits than `typed` (the digits as typed) starts with them, within
    // `maxDigits`.
    bool hasLonger(const QString &typed, int maxDigits) const;
    bool isEmpty() const { return m_sorted.empty(); }

private:
    QHash<int, int> m_positions;
    std::vector<int> m_sorted;
};
