#include "views/player/PlayerEpisodList.h"

#include "blocs/episods/EpisodsBloc.h"

PlayerEpisodList::PlayerEpisodList(ImageCache *images, std::shared_ptr<EpisodsBloc> episods, Result onResult,
                                   QWidget *parent)
    : PlayerStrip(images, std::move(onResult), parent), m_episods(std::move(episods))
{
    if (!m_episods)
        return;
    refresh(m_episods->state());
    m_episods->listen([this](const EpisodsState &state) { refresh(state); }, this);
}

QList<int> PlayerEpisodList::seasonEpisodRows(const EpisodsState &state)
{
    QList<int> rows;
    const int season = state.selectedSeasonIndex;
    if (season < 0 || season >= state.seasons.size() || !state.seasons.at(season))
        return rows;
    const QString number = state.seasons.at(season)->seasonNumber;
    for (int i = 0; i < state.episods.size(); ++i) {
        const auto &episod = state.episods.at(i);
        if (episod && episod->season == number)
            rows.append(i);
    }
    return rows;
}

void PlayerEpisodList::refresh(const EpisodsState &state)
{
    QList<PlayerStripCard> cards;
    for (const int row : seasonEpisodRows(state)) {
        const auto &episod = state.episods.at(row);
        cards.append(PlayerStripCard{episod->title, episod->icon.toString()});
    }
    setCards(std::move(cards));
}

void PlayerEpisodList::afterFirstLayout()
{
    if (m_episods) {
        const int selected = m_episods->state().selectedEpisodIndex;
        setCurrent(selected < count() ? selected : -1);
    }
    PlayerStrip::afterFirstLayout();
}
