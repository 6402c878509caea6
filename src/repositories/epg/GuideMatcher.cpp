/*
 * Indexes each playlist channel by tvg-id, tvg-name and title, exact and loosened, so each guide
 * channel offered is matched by hash lookups rather than a scan of the playlist. Before seal() a
 * channel moves only to a lower Rank, and a tie keeps the first guide channel. After it, only
 * unmatched channels take one, and each is filed under that guide id for channelsOf().
 */
#include "repositories/epg/GuideMatcher.h"

namespace {

std::string_view viewOf(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// Null for no hit, which offer() ignores.
const std::vector<int> *find(const std::unordered_map<std::string, std::vector<int>> &index, const std::string &key)
{
    if (key.empty())
        return nullptr;
    const auto it = index.find(key);
    return it == index.end() ? nullptr : &it->second;
}

} // namespace

// Only ASCII letters change; the UTF-8 bytes of other letters pass through as they are.
std::string GuideMatcher::lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

// Example: "BBC_One HD" becomes "bbc one hd".
std::string GuideMatcher::loose(std::string_view text)
{
    std::string out = lower(text);
    for (char &c : out) {
        if (c == '_')
            c = ' ';
    }
    return out;
}

// A non-empty manual entry settles the channel and keeps it out of every index; an empty one
// counts as none.
GuideMatcher::GuideMatcher(const std::vector<GuidePlaylistChannel> &channels, const QHash<QString, QByteArray> &manual)
    : m_choices(channels.size())
{
    for (int i = 0; i < int(channels.size()); ++i) {
        const GuidePlaylistChannel &channel = channels[size_t(i)];
        if (const auto it = manual.find(channel.id); it != manual.end() && !it->isEmpty()) {
            m_choices[size_t(i)] = Choice{manualChoice, std::string(viewOf(*it))};
            continue;
        }
        if (!channel.tvgId.isEmpty()) {
            m_byId[std::string(viewOf(channel.tvgId))].push_back(i);
            m_byIdLower[lower(viewOf(channel.tvgId))].push_back(i);
        }
        if (!channel.tvgName.isEmpty()) {
            m_byTvgName[std::string(viewOf(channel.tvgName))].push_back(i);
            m_byTvgNameLoose[loose(viewOf(channel.tvgName))].push_back(i);
        }
        if (!channel.name.isEmpty()) {
            m_byTitle[std::string(viewOf(channel.name))].push_back(i);
            m_byTitleLoose[loose(viewOf(channel.name))].push_back(i);
        }
    }
}

// Example: tvg-id "BBC1" takes idLoose from guide id "bbc1", then idExact from a later "BBC1"; a
// second guide id at idLoose would not replace the first.
void GuideMatcher::offer(const std::vector<int> *hits, Rank rank, std::string_view guideId)
{
    if (!hits)
        return;
    for (const int i : *hits) {
        Choice &choice = m_choices[size_t(i)];
        // Sealed: only a channel still without a guide channel takes a new one.
        if (m_sealed ? choice.rank != none : choice.rank <= rank)
            continue;
        choice = Choice{rank, std::string(guideId)};
        if (m_sealed)
            m_takers[choice.guideId].push_back(i);
    }
}

// The rank, not the order of these lookups, decides what a channel keeps.
void GuideMatcher::addGuideChannel(std::string_view id, const std::vector<std::string> &displayNames)
{
    const std::string key(id);
    offer(find(m_byId, key), idExact, id);
    offer(find(m_byIdLower, lower(id)), idLoose, id);
    for (const std::string &name : displayNames)
        offer(find(m_byTvgName, name), tvgNameExact, id);
    for (const std::string &name : displayNames)
        offer(find(m_byTvgNameLoose, loose(name)), tvgNameLoose, id);
    for (const std::string &name : displayNames)
        offer(find(m_byTitle, name), titleExact, id);
    for (const std::string &name : displayNames)
        offer(find(m_byTitleLoose, loose(name)), titleLoose, id);
}

// Files every matched channel, manual ones included, under its guide id; from here offer() files
// new takers itself.
void GuideMatcher::seal()
{
    m_sealed = true;
    for (int i = 0; i < int(m_choices.size()); ++i) {
        if (m_choices[size_t(i)].rank != none)
            m_takers[m_choices[size_t(i)].guideId].push_back(i);
    }
}

// A guide id first met here is tried against tvg-ids only and then kept, even with no takers, so
// it is looked up once.
const std::vector<int> &GuideMatcher::channelsOf(std::string_view guideId)
{
    if (!m_sealed)
        seal();
    const std::string key(guideId);
    auto it = m_takers.find(key);
    if (it == m_takers.end()) {
        // A guide channel only programmes name: its id is all there is to match.
        offer(find(m_byId, key), idExact, guideId);
        offer(find(m_byIdLower, lower(guideId)), idLoose, guideId);
        it = m_takers.try_emplace(key).first;
    }
    return it->second;
}

// Playlist order; empty where nothing was taken.
std::vector<std::string> GuideMatcher::choices()
{
    std::vector<std::string> out;
    out.reserve(m_choices.size());
    for (const Choice &choice : m_choices)
        out.push_back(choice.guideId);
    return out;
}
