#pragma once

#include "views/player/PlayerStrip.h"

#include <memory>

class EpisodsBloc;
struct EpisodsState;

// The strip of the episodes of the selected season, kept in step with the episode controller.
// The current card starts at the controller's selected episode.
class PlayerEpisodList final : public PlayerStrip {
    Q_OBJECT
public:
    PlayerEpisodList(ImageCache *images, std::shared_ptr<EpisodsBloc> episods, Result onResult,
                     QWidget *parent = nullptr);

    // The episodes of the season selected in the state, in list order.
    static QList<int> seasonEpisodRows(const EpisodsState &state);

protected:
    void afterFirstLayout() override;

private:
    void refresh(const EpisodsState &state);

    std::shared_ptr<EpisodsBloc> m_episods;
};
