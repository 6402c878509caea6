/*
 * Finds the playlist entries that are other sources of one channel. Each entry is reduced to a
 * key: what it plays, its guide id and its title. The search walks the key list once and matches
 * entries by trimmed guide id or by normalised name. A set of streams already taken, starting with
 * the current entry's, keeps any stream from being listed twice.
 */
#include "player/OtherSources.h"

#include "models/ChannelModel.h"

#include <QSet>

namespace {

QString normalName(const QString &name)
{
    // Collapses runs of whitespace and folds case, so "News  One " and "news one" compare equal.
    return name.simplified().toCaseFolded();
}

} // namespace

ChannelSourceKey channelSourceKey(const ChannelModel &channel, bool m3u)
{
    return {m3u ? channel.m3uUrl.toString() : channel.id, channel.guideId.toString(), channel.title};
}

QList<int> otherSourceIndexes(const QList<ChannelSourceKey> &channels, int current)
{
    QList<int> found;
    if (current < 0 || current >= channels.size())
        return found;
    const ChannelSourceKey &self = channels.at(current);
    const QString guideId = self.guideId.trimmed();
    const QString name = normalName(self.name);
    QSet<QString> streams{self.stream};
    for (int i = 0; i < channels.size(); ++i) {
        const ChannelSourceKey &other = channels.at(i);
        if (i == current || other.stream.isEmpty() || streams.contains(other.stream))
            continue;
        const bool sameGuide = !guideId.isEmpty() && other.guideId.trimmed() == guideId;
        const bool sameName = !name.isEmpty() && normalName(other.name) == name;
        if (sameGuide || sameName) {
            streams.insert(other.stream);
            found.append(i);
        }
    }
    return found;
}
