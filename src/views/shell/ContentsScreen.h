#pragma once

#include "models/ContentsType.h"
#include "player/VideoPlayer.h"
#include "views/widgets/LiveVideoSlot.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

struct AppValues;
class ImageCache;
class BackBtn;
class ChannelsScreen;
class ContentBloc;
class EpisodsBloc;
struct ChannelModel;
struct ContentModel;
class PlaybackService;
class SearchView;
class PinGuard;
class Settings;
class ViewingHistory;
class TextBtn;
class QHBoxLayout;
class QVBoxLayout;

// The host of the live, movie and series bodies: the app bar (Home, the three kinds, search,
// logo) above the body of the current kind. It owns the video player that the live preview and
// full screen share, and disposes it when it closes.
class ContentsScreen final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::shared_ptr<ContentBloc> content;
        // The layout (a change rebuilds the screen in place), the channel sort and the hidden
        // categories.
        std::shared_ptr<Settings> settings;
        std::shared_ptr<ViewingHistory> history; // the live "recent" category
        std::shared_ptr<PinGuard> pinGuard;      // adult categories and items
        const AppValues *values = nullptr;       // the selected account's kind; null reads as Xtream
        std::shared_ptr<PlaybackService> playback;
        // The live video area; null plays through ChannelPlayer (preview and full screen).
        LiveVideoSlot::Factory makeVideo;
        // Called once the screen has left (the host pops it); null pops it from its screen stack.
        std::function<void(ContentsScreen *)> close;
        // An M3U series loads its episodes here before it opens; null (widget tests): it opens
        // without.
        std::shared_ptr<EpisodsBloc> episods;
        // Handed on to the bodies: the screen an opened movie or series leads to (with `player`,
        // the player screen of a movie resumed from "continue-watching"), the search screen, and
        // the catch-up page of a channel. Unset: nothing opens.
        std::function<QWidget *(ContentsType kind, const std::shared_ptr<ContentModel> &item, bool player)>
            makeItemScreen;
        std::function<void()> openSearch;
        std::function<void(std::shared_ptr<ChannelModel> channel, std::function<void()> closed)> openCatchUp;
        std::function<void(std::shared_ptr<ChannelModel> channel, std::function<void()> closed)> openMultiview;
        // The playlist screen, opened from the no-content view; unset or null: nothing opens.
        std::function<QWidget *()> makePlaylists;
        // Posters, logos and stills; none without.
        ImageCache *images = nullptr;
    };

    // FromSearch: the live channels opened from the search screen on the channel it chose; list
    // mode whatever the setting, and leaving keeps the live selection and the search text.
    enum class Form { Normal, FromSearch };

    ContentsScreen(ContentsType kind, Services services, QWidget *parent = nullptr);
    ContentsScreen(ContentsType kind, Services services, Form form, QWidget *parent = nullptr);
    ~ContentsScreen() override;

    ContentsType contentType() const { return m_contentType; }
    bool isGridMode() const { return m_isGridMode; }
    bool isFromSearch() const { return m_form == Form::FromSearch; }
    bool isCategoryOpened(ContentsType kind) const;
    bool isAppBarHidden() const { return m_hideAppBar; }
    int focusedIndex() const { return m_focusedIndex; }
    bool hasLeft() const { return !m_mayLeave; }
    VideoPlayer *videoPlayer() const { return m_player; }
    ChannelsScreen *channelsScreen() const;
    QWidget *body() const { return m_body; }
    QWidget *appBar() const { return m_appBar; }
    BackBtn *backButton() const { return m_backBtn; }
    TextBtn *homeButton() const { return m_homeBtn; }
    TextBtn *kindButton(ContentsType kind) const;
    SearchView *searchView() const { return m_search; }
    QWidget *focusTarget(int index) const;

    void setContentType(ContentsType kind);
    void moveFocus(int index);
    void back();
    void leave();
    void openPlaylists();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildAppBar();
    void buildBody();
    void refreshAppBar();
    void setCategoryOpened(ContentsType kind, bool opened);
    // Rebuilds the app bar and the body for the list or grid layout.
    void applyLayout(bool gridMode);
    void setHideAppBar(bool hide);
    void disposePlayer();

    ContentsType m_contentType;
    Services m_services;
    Form m_form;
    bool m_isGridMode = false;
    bool m_liveOpened = false;
    bool m_moviesOpened = false;
    bool m_seriesOpened = false;
    bool m_hideAppBar = false;
    bool m_mayLeave = true;
    bool m_playlistsOpen = false;
    int m_focusedIndex = -1;
    QPointer<VideoPlayer> m_player;

    QVBoxLayout *m_layout;
    QWidget *m_appBar = nullptr;
    BackBtn *m_backBtn = nullptr;
    TextBtn *m_homeBtn = nullptr;
    std::array<TextBtn *, 3> m_kindBtns{};
    SearchView *m_search = nullptr;
    QWidget *m_body = nullptr;
};
