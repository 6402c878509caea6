#include "views/shell/ScreenFactory.h"

#include "repositories/playlist/PlaylistRepository.h"
#include "views/base/ScreenStack.h"
#include "views/channels/CatchUpScreen.h"
#include "views/contents/ContentsScreen.h"
#include "views/detail/SeriesSeasonScreen.h"
#include "views/home/HomeScreen.h"
#include "views/player/PlayerScreen.h"
#include "views/shell/MyApp.h"
#include "views/splash/SplashScreen.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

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
    services.makeFilePlayer = [this](const QString &path) {
        return player(ContentsType::file, PlayerContent{nullptr, nullptr, nullptr, path});
    };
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
    services.makeItemScreen = [this](ContentsType itemKind, const std::shared_ptr<ContentModel> &item,
                                     bool playNow) -> QWidget * {
        // A movie resumed from "continue-watching" plays at once.
        if (playNow && itemKind == ContentsType::movie && item)
            return player(ContentsType::movie, PlayerContent{nullptr, item, nullptr, QString()});
        return nullptr;
    };
    // The catch-up page goes on the stack that holds the contents screen; `closed` runs when it
    // leaves (or at once when it cannot open).
    auto host = std::make_shared<QPointer<QWidget>>();
    services.openCatchUp = [this, host](std::shared_ptr<ChannelModel> channel, std::function<void()> closed) {
        ScreenStack *stack = *host ? ScreenStack::of(*host) : nullptr;
        QWidget *page = stack && channel ? catchUp(channel) : nullptr;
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
            QTimer::singleShot(0, focus, [focus] {
                if (focus && focus->isVisible())
                    focus->setFocus(Qt::OtherFocusReason);
            });
        });
    };
    auto *screen = new ContentsScreen(kind, std::move(services));
    *host = screen;
    return screen;
}

QWidget *ScreenFactory::player(ContentsType kind, const PlayerContent &content)
{
    PlayerScreen::Services services;
    services.content = m_context.content;
    services.episods = m_context.episods;
    services.player = m_context.player;
    services.storage = m_context.storage;
    return new PlayerScreen(kind, content, std::move(services));
}

QWidget *ScreenFactory::seriesSeason(const std::shared_ptr<ContentModel> &series)
{
    SeriesSeasonScreen::Services services;
    services.episods = m_context.episods;
    services.makePlayer = [this](const std::shared_ptr<EpisodModel> &episod) -> QWidget * {
        return episod ? player(ContentsType::episod, PlayerContent{nullptr, nullptr, episod, QString()}) : nullptr;
    };
    return new SeriesSeasonScreen(series, std::move(services));
}

QWidget *ScreenFactory::catchUp(const std::shared_ptr<ChannelModel> &channel)
{
    CatchUpScreen::Services services;
    services.content = m_context.content;
    services.catalogue = m_context.catalogue;
    services.player = m_context.player;
    services.storage = m_context.storage;
    return new CatchUpScreen(channel, std::move(services));
}
