#pragma once

#include "repositories/epg/GuidePlaylist.h"

#include <QHash>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Finds the guide channel of each playlist channel within one guide source. First hit wins, in
// this order: a manual choice; tvg-id exactly; tvg-id ignoring case; tvg-name against a
// display-name exactly, then ignoring case with "_" and " " taken as equal; the channel's title
// the same two ways. Several playlist channels may share one guide channel.
//
// Guide channels are offered as the document lists them. The first programme seals the
// choices made so far (a guide lists its channels before its programmes); channels met later,
// or only named by programmes, can still take playlist channels that have none.
class GuideMatcher final {
public:
    // `manual`: playlist channel id -> guide channel id.
    GuideMatcher(const std::vector<GuidePlaylistChannel> &channels, const QHash<QString, QByteArray> &manual);

    void addGuideChannel(std::string_view id, const std::vector<std::string> &displayNames);
    // The playlist channels (indexes) taking this guide channel's programmes; empty for none.
    const std::vector<int> &channelsOf(std::string_view guideId);
    // The guide channel id chosen for each playlist channel (empty: none).
    std::vector<std::string> choices();

    // Lower case (ASCII) with "_" as " ".
    static std::string loose(std::string_view text);
    static std::string lower(std::string_view text);

private:
    enum Rank { manualChoice, idExact, idLoose, tvgNameExact, tvgNameLoose, titleExact, titleLoose, none };
    using Index = std::unordered_map<std::string, std::vector<int>>;
    void offer(const std::vector<int> *hits, Rank rank, std::string_view guideId);
    void seal();

    struct Choice {
        Rank rank = none;
        std::string guideId;
    };
    std::vector<Choice> m_choices;
    Index m_byId, m_byIdLower, m_byTvgName, m_byTvgNameLoose, m_byTitle, m_byTitleLoose;
    bool m_sealed = false;
    std::unordered_map<std::string, std::vector<int>> m_takers;
    std::vector<int> m_nobody;
};
