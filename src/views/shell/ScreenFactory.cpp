/*
 * Builds the program's screens from one copy of the application context. Each screen gets only the
 * controllers it reads, and its "make" callbacks lead back to this factory, so screens open one
 * another without knowing each other's types. The callbacks capture this, so the factory must
 * outlive the screens; MyApp's destructor deletes the stack before the factory goes. Pages opened
 * over a contents screen find their stack through a holder that is filled once the screen exists.
 * One multiview set is shared by the multiview pages.
 */
#include "views/shell/ScreenFactory.h"

#include "repositories/playlist/PlaylistRepository.h"
#include "store/Settings.h"
#include "views/base/ScreenStack.h"
#include "views/channels/CatchUpScreen.h"
#include "views/channels/ChannelsScreen.h"
#include "views/shell/ContentsScreen.h"
#include "views/detail/CastMoviesScreen.h"
#include "views/detail/ContentDetailScreen.h"
#include "views/detail/SeriesSeasonScreen.h"
#include "views/home/HomeScreen.h"
#include "views/multiview/MultiviewScreen.h"
#include "views/multiview/MultiviewSet.h"
#include "views/player/PlayerScreen.h"
#include "views/player/ProgramPlayerPage.h"
#include "views/playlist/EditPlaylistScreen.h"
#include "views/playlist/PlaylistScreen.h"
#include "views/search/SearchScreen.h"
#include "views/setting/SettingScreen.h"
#include "views/shell/MyApp.h"
#include "views/splash/SplashScreen.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

// The multiview set is made once here and given to each multiview page.
ScreenFactory::ScreenFactory(const AppContext &context)
    : m_context(context), m_multiviewSet(std::make_shared<MultiviewSet>())
{
}

QWidget *ScreenFactory::splash()
{
    SplashScreen::Services services;
    services.util = m_context.util;
    // The session runs for the screen on the root's stack, which then leads on to the home screen.
    services.startSession = [playlists = m_context.playlists](QWidget *screen) {
        MyApp *app = MyApp::of(screen);
        if (app && playlists)
            playlists->load(app->screenContext(screen));
    };
    return new SplashScreen(std::move(services));
}

QWidget *ScreenFactory::home()
{
    HomeScreen::Services services;
    services.values = m_context.values;
    services.user = m_context.user;
    services.localization = m_context.localization;
    services.catalogue = m_context.catalogue;
    // Each make callback calls back into this factory, so screens opened from home use the same
    // context.
    services.makeContents = [this](ContentsType kind) { return contents(kind); };
    services.makeGuide = [this] { return liveGuide(); };
    services.makeSplash = [this] { return splash(); };
    services.makeFilePlayer = [this](const QString &path) {
        // A file plays from its path alone, with the three model pointers null.
        return player(ContentsType::file, PlayerContent{nullptr, nullptr, nullptr, path});
    };
    services.makeSettings = [this] { return settings(); };
    services.makePlaylists = [this] { return playlists(); };
    return new HomeScreen(std::move(services));
}

namespace {

// Opens the search over the screen that asks for it (the grid's Search button): the screen is
// known only once it exists, so the hook reads it from a holder filled after construction.
std::function<void()> searchOver(ScreenFactory *factory, const std::shared_ptr<QPointer<QWidget>> &holder)
{
    return [factory, holder] {
        // The holder is null until the screen is stored and reads null again once it is deleted,
        // so a call then pushes nothing.
        ScreenStack *stack = *holder ? ScreenStack::of(*holder) : nullptr;
        if (stack)
            stack->push(factory->search());
    };
}

ContentsScreen::Services contentsServices(const AppContext &context)
{
    ContentsScreen::Services services;
    services.content = context.content;
    services.episods = context.episods;
    services.settings = context.settings;
    services.history = context.history;
    services.pinGuard = context.pinGuard;
    services.values = context.values;
    services.playback = context.playback;
    // Screens take the raw image cache pointer, while the context's shared pointer owns the cache.
    services.images = context.images.get();
    return services;
}

} // namespace

namespace {

// Opens the page make answers for a channel over the screen in holder.
std::function<void(std::shared_ptr<ChannelModel>, std::function<void()>)>
pageOver(const std::shared_ptr<QPointer<QWidget>> &holder,
         std::function<QWidget *(const std::shared_ptr<ChannelModel> &)> make)
{
    return [holder, make](std::shared_ptr<ChannelModel> channel, std::function<void()> closed) {
        ScreenStack *stack = *holder ? ScreenStack::of(*holder) : nullptr;
        // A missing stack, a null channel or a null page still runs closed, so the caller always
        // hears back.
        QWidget *page = stack && channel ? make(channel) : nullptr;
        if (!page) {
            if (closed)
                closed();
            return;
        }
        // The keyboard goes back to where it was (the channel list) when the page closes; the
        // stack alone would leave it on the contents screen, whose lists then miss the keys.
        QPointer<QWidget> focus = QApplication::focusWidget();
        stack->push(page, [closed, focus](const QVariant &) {
            if (closed)
                closed();
            if (!focus)
                return;
            // Deferred by one event-loop turn so the focus is set after the pop has finished. The
            // checks skip a widget that is gone or hidden by then.
            QTimer::singleShot(0, focus, [focus] {
                if (focus && focus->isVisible())
                    focus->setFocus(Qt::OtherFocusReason);
            });
        });
    };
}

} // namespace

QWidget *ScreenFactory::contents(ContentsType kind)
{
    ContentsScreen::Services services = contentsServices(m_context);
    // An opened movie or series shows its page; a movie resumed from "continue-watching" plays
    // at once.
    services.makeItemScreen = [this](ContentsType itemKind, const std::shared_ptr<ContentModel> &item,
                                     bool playNow) -> QWidget * {
        // For example, playNow with a movie item opens the player; a series, a null item or
        // playNow false opens the detail page.
        if (playNow && itemKind == ContentsType::movie && item)
            return player(ContentsType::movie, PlayerContent{nullptr, item, nullptr, QString()});
        return detail(itemKind, item);
    };
    // One holder serves the search, catch-up and multiview hooks and is filled below once the
    // screen exists.
    auto holder = std::make_shared<QPointer<QWidget>>();
    services.openSearch = searchOver(this, holder);
    // The catch-up and multiview pages go on the stack that holds the contents screen; `closed`
    // runs when they leave (or at once when they cannot open).
    services.openCatchUp =
        pageOver(holder, [this](const std::shared_ptr<ChannelModel> &channel) { return catchUp(channel); });
    services.openMultiview =
        pageOver(holder, [this](const std::shared_ptr<ChannelModel> &channel) { return multiview(channel); });
    services.makePlaylists = [this] { return playlists(); };
    auto *screen = new ContentsScreen(kind, std::move(services));
    *holder = screen;
    return screen;
}

QWidget *ScreenFactory::liveGuide()
{
    // contents() returns a ContentsScreen, so the static cast holds.
    auto *screen = static_cast<ContentsScreen *>(contents(ContentsType::channel));
    // The grid goes on the stack above the live screen, which the caller pushes first.
    QPointer<ContentsScreen> live(screen);
    // Deferred so the caller can push the live screen first; the guide then opens over it if the
    // screen still exists with a live body.
    QTimer::singleShot(0, screen, [live] {
        if (live && live->channelsScreen())
            live->channelsScreen()->openGuide();
    });
    return screen;
}

QWidget *ScreenFactory::liveFromSearch()
{
    ContentsScreen::Services services = contentsServices(m_context);
    // No item, search, page or playlist hooks are set, and close is unset, so leaving removes the
    // screen from its stack.
    return new ContentsScreen(ContentsType::channel, std::move(services), ContentsScreen::Form::FromSearch);
}

QWidget *ScreenFactory::detail(ContentsType kind, const std::shared_ptr<ContentModel> &item)
{
    ContentDetailScreen::Services services;
    services.values = m_context.values;
    services.images = m_context.images.get();
    services.catalogue = m_context.catalogue;
    services.content = m_context.content;
    services.episods = m_context.episods;
    services.makePlayer = [this](ContentsType itemKind, const std::shared_ptr<ContentModel> &item) -> QWidget * {
        // Only a movie with an item gets a player; other cases give null.
        return item && itemKind == ContentsType::movie
                   ? player(ContentsType::movie, PlayerContent{nullptr, item, nullptr, QString()})
                   : nullptr;
    };
    services.makeSeasons = [this](const std::shared_ptr<ContentModel> &item) { return seriesSeason(item); };
    services.makeCastMovies = [this](const QString &personId) { return castMovies(personId); };
    return new ContentDetailScreen(kind, item, std::move(services));
}

QWidget *ScreenFactory::castMovies(const QString &personId)
{
    CastMoviesScreen::Services services;
    services.catalogue = m_context.catalogue;
    services.images = m_context.images.get();
    services.content = m_context.content;
    services.makeSearch = [this] { return search(); };
    return new CastMoviesScreen(personId, std::move(services));
}

QWidget *ScreenFactory::search()
{
    SearchScreen::Services services;
    services.content = m_context.content;
    services.images = m_context.images.get();
    services.episods = m_context.episods;
    services.settings = m_context.settings;
    services.pinGuard = m_context.pinGuard;
    services.values = m_context.values;
    services.makeLiveChannels = [this] { return liveFromSearch(); };
    services.makeDetail = [this](ContentsType kind, const std::shared_ptr<ContentModel> &item) {
        return detail(kind, item);
    };
    return new SearchScreen(std::move(services));
}

QWidget *ScreenFactory::player(ContentsType kind, const PlayerContent &content)
{
    PlayerScreen::Services services;
    services.content = m_context.content;
    services.images = m_context.images.get();
    services.episods = m_context.episods;
    services.playback = m_context.playback;
    services.settings = m_context.settings;
    services.values = m_context.values;
    return new PlayerScreen(kind, content, std::move(services));
}

QWidget *ScreenFactory::seriesSeason(const std::shared_ptr<ContentModel> &series)
{
    SeriesSeasonScreen::Services services;
    services.episods = m_context.episods;
    services.images = m_context.images.get();
    services.makePlayer = [this](const std::shared_ptr<EpisodModel> &episod) -> QWidget * {
        // A null episode gives no player.
        return episod ? player(ContentsType::episod, PlayerContent{nullptr, nullptr, episod, QString()}) : nullptr;
    };
    return new SeriesSeasonScreen(series, std::move(services));
}

QWidget *ScreenFactory::catchUp(const std::shared_ptr<ChannelModel> &channel)
{
    CatchUpScreen::Services services;
    services.content = m_context.content;
    services.images = m_context.images.get();
    services.catalogue = m_context.catalogue;
    services.playback = m_context.playback;
    services.settings = m_context.settings;
    services.values = m_context.values;
    // The player services are copied into the lambda once, when the catch-up screen is built, with
    // the fourth member left default. Every player page opened from it shares them.
    services.makePlayerPage =
        [players = PlayerServices{m_context.playback,
                                  m_context.settings,
                                  m_context.content,
                                  {},
                                  m_context.values,
                                  m_context.images.get()}](std::shared_ptr<ChannelModel> played) -> QWidget * {
        return new ProgramPlayerPage(played, players);
    };
    return new CatchUpScreen(channel, std::move(services));
}

QWidget *ScreenFactory::multiview(const std::shared_ptr<ChannelModel> &channel)
{
    MultiviewScreen::Services services;
    services.playback = m_context.playback;
    services.catalogue = m_context.catalogue;
    services.settings = m_context.settings;
    services.set = m_multiviewSet;
    // Channels of the playlist used before would play with this one's account.
    if (m_context.settings)
        m_multiviewSet->belongTo(m_context.settings->selectedPlaylistId());
    auto *page = new MultiviewScreen(std::move(services));
    // The page opens with the chosen channel already added.
    page->addChannel(channel);
    return page;
}

QWidget *ScreenFactory::settings()
{
    SettingScreen::Services services;
    services.settings = m_context.settings;
    services.pinGuard = m_context.pinGuard;
    services.values = m_context.values;
    services.playlists = m_context.playlists;
    services.content = m_context.content;
    services.localization = m_context.localization;
    services.playback = m_context.playback;
    services.makePlaylists = [this] { return playlists(); };
    return new SettingScreen(std::move(services));
}

namespace {
// The playlist session's view of the root for a screen on its stack.
std::shared_ptr<ScreenContext> sessionContext(QWidget *screen)
{
    MyApp *app = MyApp::of(screen);
    // Null when the screen is not under a root, such as before it is pushed.
    return app ? app->screenContext(screen) : nullptr;
}
} // namespace

QWidget *ScreenFactory::playlists()
{
    PlaylistScreen::Services services;
    services.values = m_context.values;
    services.playList = m_context.playList;
    services.playlists = m_context.playlists;
    // Passed as a plain function, since it captures nothing.
    services.screenContext = sessionContext;
    services.makeEdit = [this](const std::shared_ptr<PlayListModel> &playlist) { return editPlaylist(playlist); };
    services.makeSplash = [this] { return splash(); };
    return new PlaylistScreen(std::move(services));
}

QWidget *ScreenFactory::editPlaylist(const std::shared_ptr<PlayListModel> &playlist)
{
    EditPlaylistScreen::Services services;
    services.values = m_context.values;
    services.playList = m_context.playList;
    services.playlists = m_context.playlists;
    services.screenContext = sessionContext;
    services.makeSplash = [this] { return splash(); };
    services.settings = m_context.settings;
    return new EditPlaylistScreen(playlist, std::move(services));
}
