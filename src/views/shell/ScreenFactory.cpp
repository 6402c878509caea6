#include "views/shell/ScreenFactory.h"

#include "repositories/playlist/PlaylistRepository.h"
#include "views/contents/ContentsScreen.h"
#include "views/home/HomeScreen.h"
#include "views/shell/MyApp.h"
#include "views/splash/SplashScreen.h"

ScreenFactory::ScreenFactory(const AppContext &context) : m_context(context)
{
}

QWidget *ScreenFactory::splash()
{
    SplashScreen::Services services;
    services.storage = m_context.storage;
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
    services.user = m_context.user;
    services.localization = m_context.localization;
    services.catalogue = m_context.catalogue;
    services.makeContents = [this](ContentsType kind) { return contents(kind); };
    services.makeSplash = [this] { return splash(); };
    return new HomeScreen(std::move(services));
}

QWidget *ScreenFactory::contents(ContentsType kind)
{
    ContentsScreen::Services services;
    services.content = m_context.content;
    services.episods = m_context.episods;
    services.catalogue = m_context.catalogue;
    services.storage = m_context.storage;
    services.player = m_context.player;
    return new ContentsScreen(kind, std::move(services));
}
