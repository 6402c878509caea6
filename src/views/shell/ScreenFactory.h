#pragma once

#include "models/ContentsType.h"
#include "views/player/PlayerServices.h"
#include "views/shell/AppContext.h"

#include <QString>

#include "models/PlayListModel.h"

#include <memory>

class MultiviewSet;
class QWidget;
struct ContentModel;

// Makes every screen of the program with its share of the application context, and sets the
// hooks by which one screen opens the next. The root owns it; screens never see it, only the
// hooks it gave them. Each make function answers a new screen (the caller pushes it).
class ScreenFactory final {
public:
    // The context belongs to the root and outlives the factory.
    explicit ScreenFactory(const AppContext &context);

    const AppContext &context() const { return m_context; }

    QWidget *splash();
    QWidget *home();
    // Live, movies or series under the shared app bar.
    QWidget *contents(ContentsType kind);
    // Live TV with the guide grid opened over it once it is on the stack.
    QWidget *liveGuide();
    // The live channels opened from the search on the channel it chose.
    QWidget *liveFromSearch();
    // The page of a movie or series.
    QWidget *detail(ContentsType kind, const std::shared_ptr<ContentModel> &item);
    // The movies of a cast member (a TMDB person id).
    QWidget *castMovies(const QString &personId);
    QWidget *search();
    // The player page of a movie, an episode or a local file (kind movie, episod or file).
    QWidget *player(ContentsType kind, const PlayerContent &content);
    // The seasons and episodes of a series whose episodes the episode controller holds.
    QWidget *seriesSeason(const std::shared_ptr<ContentModel> &series);
    // The guide of a channel by day, playing past programmes.
    QWidget *catchUp(const std::shared_ptr<ChannelModel> &channel);
    // Two to four live channels at once, the channel added to the set kept for the whole run.
    QWidget *multiview(const std::shared_ptr<ChannelModel> &channel);
    const std::shared_ptr<MultiviewSet> &multiviewSet() const { return m_multiviewSet; }
    // The settings menu with its dialogs.
    QWidget *settings();
    // The user's playlists, and the form that adds one (null) or edits one.
    QWidget *playlists();
    QWidget *editPlaylist(const std::shared_ptr<PlayListModel> &playlist);

private:
    const AppContext &m_context;
    std::shared_ptr<MultiviewSet> m_multiviewSet;
};
