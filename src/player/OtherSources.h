#pragma once

#include <QList>
#include <QString>

// Finds the other sources of a channel in a playlist: entries with the same guide id, or with
// the same name (case and spacing aside), that play a different stream. Providers list backups
// as duplicate entries or as the same channel in another group.
struct ChannelSourceKey {
    QString stream;  // what is played: a stream id or URL
    QString guideId; // empty when unknown
    QString name;
};

struct ChannelModel;

// The key of a channel record: what it plays (its address in an M3U playlist, else its stream id),
// its guide id and its title.
ChannelSourceKey channelSourceKey(const ChannelModel &channel, bool m3u);

// Indexes into channels of the other sources of channels[current], in playlist order, each
// stream once. Empty when current is out of range.
QList<int> otherSourceIndexes(const QList<ChannelSourceKey> &channels, int current);
