#pragma once

#include <QList>
#include <QString>

#include <memory>

struct ChannelModel;

// The channels of the multiview page, in tile order (the first is the big tile of the layouts
// that have one), and the tile that has the focus. It lives for the whole run, so leaving the
// page and coming back finds the same set; the page's players come and go with the page.
class MultiviewSet final {
public:
    static constexpr int kMaxTiles = 4;
    enum class AddResult { added, alreadyThere, full };

    // Adds the channel as the last tile and focuses it; a channel already in the set is focused
    // instead of being added twice; a full set is left as it is.
    AddResult add(const std::shared_ptr<ChannelModel> &channel);
    // Takes the tile away; the focus stays on the same place, or the last tile when it was last.
    void remove(int index);
    // The tile at index and the first one change places; the focus follows the moved channel.
    void swapWithFirst(int index);
    void setFocus(int index);
    void clear();
    // The set belongs to one playlist: when another one is in use, it starts empty again.
    void belongTo(const QString &playlistId);

    const QList<std::shared_ptr<ChannelModel>> &channels() const { return m_channels; }
    int count() const { return int(m_channels.size()); }
    bool isEmpty() const { return m_channels.isEmpty(); }
    bool isFull() const { return count() >= kMaxTiles; }
    // -1 when the set is empty.
    int focus() const { return m_focus; }
    int indexOf(const std::shared_ptr<ChannelModel> &channel) const;

private:
    QList<std::shared_ptr<ChannelModel>> m_channels;
    int m_focus = -1;
    QString m_playlistId;
};
