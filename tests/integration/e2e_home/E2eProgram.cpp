// The program's own start-up with a driver for the end-to-end test: it prints "screen NAME" each
// time the top of the screen stack changes, and reads commands from stdin:
//   key NAME         presses Escape, Return, Right, Down or Tab on the focused widget
//   shot PATH        saves a picture of the window
//   text NAME        prints "text NAME VALUE" for the label of that object name
//   click NAME       clicks the visible widget of that object name, or prints "missing NAME" (the
//                    no-connection Reload: "reload")
//   preview          clicks the live preview (it opens full screen)
//   live             prints "live", the player count, the focused widget's class and the shown
//                    channel player's state as key=value pairs
//   bar ACTION       on that player's control bar: show, settings, close, audio, subtitles,
//                    picture, window (picture mode off), fullscreen (its full-screen button)
//   threads          prints "threads" and the names of the process's threads, comma-separated
//   window           prints "window" and the window's frame position, size, full-screen and
//                    framed state, fixed size, activity and the screen size, as key=value pairs
//   guide            prints "guide", the number of guide rows the live preview shows and the
//                    shown player's banner now/next texts (spaces as "_")
//   detail           prints "detail" and the detail page on top: loading, title, cast names
//   search           prints "search" and the search page on top: its text and the result titles
//                    (in both, spaces in texts as "_", lists joined by ",")
//   playback [full]  prints "playback" and the player page's state as key=value pairs (with
//                    "full", its control bar's full-screen button is pressed first)
//   catchup          prints "catchup" and the catch-up screen's state; "click catchup" presses
//                    the channels screen's Catch Up button
//   type TEXT        types the text into the focused widget
//   multiview        prints "multiview" and the multiview page on top: tiles, focus, the tiles'
//                    channel ids in order, which ask for sound, which play, frames of the slowest
//                    tile, the status text of each (spaces as "_") and the window's full screen
//   grid             prints "grid" and the shown grid: selected category title and item, and its
//                    first items as TITLE:PROGRESS
//   season           prints "season" and the season screen on top: selected season and episode,
//                    whether the season column is active, the episodes as TITLE:PROGRESS
//   tile NAME        prints "tile NAME TITLE" for the icon button of that object name
//   categories       prints "categories" and the shown category list as TITLE=COUNT, "|"-separated
//   contents         prints "contents grid=0|1" for the contents screen on top
//   seed KEY VALUE   writes a key of the selected playlist's store (history set up by the test)
//   top              prints "top NAME" for the entry on top of the screen stack
//   focus NAME       gives the keyboard focus to the widget of that object name (its text field)
//   select ID        asks the playlist controller to switch to the playlist, as the screen does
//   epg              prints "epg" and the guide grid on top as key=value pairs: its rows, the focused
//                    row, channel id and number, programme title (spaces as "_"), start and whether
//                    it is still to come, the first row shown and the window's start; "epg none"
//                    when no grid is on top
//   number N         prints "number N ID": the channel of the playlist with that number ("-": none)
//   fullscreen on|off   puts the window over the whole screen, or back
//   playlists        prints "playlists selected=ID", the playlists as ID=TITLE ("|"-separated), the
//                    stored recent playlist id and whether the selected one is an M3U playlist
// With TAVREL_E2E_ENV set, the environment file is read from that path instead.
#include "app/AppWindow.h"
#include "app/Startup.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/playlist/PlayListBloc.h"
#include "core/AppValues.h"
#include "player/LiveRecovery.h"
#include "player/PlaybackSession.h"
#include "player/VideoPlayer.h"
#include "player/VideoView.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/epg/GuideService.h"
#include "store/StorageRepository.h"
#include "views/channels/CatchUpScreen.h"
#include "views/channels/ChannelsScreen.h"
#include "views/contents/ContentItemModel.h"
#include "views/contents/ContentScreen.h"
#include "views/detail/ContentDetailScreen.h"
#include "views/detail/SeasonEpisodModels.h"
#include "views/detail/SeriesSeasonScreen.h"
#include "views/guide/GuideScreen.h"
#include "views/multiview/MultiviewScreen.h"
#include "views/multiview/MultiviewTile.h"
#include "views/platform/Platform.h"
#include "views/player/ChannelPlayer.h"
#include "views/player/NosignalWidget.h"
#include "views/player/PlayerControlBar.h"
#include "views/player/PlayerScreen.h"
#include "views/search/SearchItems.h"
#include "views/search/SearchScreen.h"
#include "views/shell/ContentsScreen.h"
#include "views/shell/MyApp.h"
#include "views/splash/SplashScreen.h"
#include "views/widgets/CategoryListModel.h"
#include "views/widgets/IconBtn.h"
#include "views/widgets/NoConnectView.h"
#include "views/widgets/NormalBtn.h"
#include "views/widgets/ProgramBanner.h"
#include "views/widgets/SearchView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {
void say(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// The channel player on screen: the full-screen one when there is one, else the preview.
ChannelPlayer *shownPlayer(MyApp *root)
{
    ChannelPlayer *found = nullptr;
    for (ChannelPlayer *player : root->findChildren<ChannelPlayer *>()) {
        if (!player->isVisible())
            continue;
        if (!found || !player->controlBar()->isCompact())
            found = player;
    }
    return found;
}

QString liveState(MyApp *root)
{
    int players = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        players += int(top->findChildren<VideoPlayer *>().size());
    QWidget *focus = QApplication::focusWidget();
    QString out = QStringLiteral("players=%1 focus=%2")
                      .arg(players)
                      .arg(focus ? QString::fromLatin1(focus->metaObject()->className()) +
                                       (focus->parentWidget()
                                            ? QLatin1Char('/') +
                                                  QString::fromLatin1(focus->parentWidget()->metaObject()->className())
                                            : QString())
                                 : QStringLiteral("-"));
    ChannelPlayer *view = shownPlayer(root);
    if (!view)
        return out;
    PlayerControlBar *bar = view->controlBar();
    auto *nosignal = bar->findChild<NosignalWidget *>();
    const PlayerState &state = view->player()->state();
    out += QStringLiteral(" channel=%1 compact=%2 playing=%3 frames=%4 status=%5 reloads=%6 nosignal=%7"
                          " controls=%8 drawer=%9 picture=%10 window=%11x%12")
               .arg(view->channel() ? view->channel()->id : QStringLiteral("-"))
               .arg(int(bar->isCompact()))
               .arg(int(state.playing))
               .arg(view->videoView()->renderedFrames())
               .arg(int(bar->status()))
               .arg(bar->reloadCount())
               .arg(int(nosignal && nosignal->isVisible()))
               .arg(int(bar->controlsVisible()))
               .arg(int(bar->isDrawerOpen()))
               .arg(int(bar->isPictureMode()))
               .arg(root->window()->width())
               .arg(root->window()->height());
    out += QStringLiteral(" position=%1").arg(state.position, 0, 'f', 2);
    // "Reconnecting (n)" as the viewer reads it, spaces as underscores; "-" while none is shown.
    const QString reconnect = bar->reconnectText();
    out += QStringLiteral(" reconnect=%1")
               .arg(reconnect.isEmpty() ? QStringLiteral("-")
                                        : QString(reconnect).replace(QLatin1Char(' '), QLatin1Char('_')));
    return out;
}

QString windowState(MyApp *root)
{
    QWidget *window = root->window();
    const QRect frame = window->frameGeometry();
    const QSize screen = window->screen() ? window->screen()->geometry().size() : QSize();
    return QStringLiteral("x=%1 y=%2 w=%3 h=%4 full=%5 framed=%6 fixed=%7 active=%8 screen=%9x%10")
        .arg(frame.x())
        .arg(frame.y())
        .arg(window->width())
        .arg(window->height())
        .arg(int(window->isFullScreen()))
        .arg(int(frame.size() != window->size()))
        .arg(int(window->minimumSize() == window->maximumSize()))
        .arg(int(window->isActiveWindow()))
        .arg(screen.width())
        .arg(screen.height());
}

QString guideState(MyApp *root)
{
    int rows = 0;
    for (ChannelsScreen *screen : root->findChildren<ChannelsScreen *>()) {
        if (!screen->isVisible())
            continue;
        for (QLabel *row : screen->programRows())
            rows += row->isVisible() && !row->text().isEmpty();
    }
    QString now = QStringLiteral("-"), next = QStringLiteral("-");
    if (ChannelPlayer *view = shownPlayer(root)) {
        if (ProgramBanner *banner = view->controlBar()->banner()) {
            now = banner->nowText().isEmpty() ? now : banner->nowText();
            next = banner->nextText().isEmpty() ? next : banner->nextText();
        }
    }
    now.replace(QLatin1Char(' '), QLatin1Char('_'));
    next.replace(QLatin1Char(' '), QLatin1Char('_'));
    // What the guide service holds, so that a guide that never shows says why.
    QString service = QStringLiteral("none");
    if (root->context().catalogue) {
        GuideService &guides = root->context().catalogue->guide();
        const auto guide = guides.guide();
        service = QStringLiteral("loading:%1,guide:%2").arg(int(guides.isLoading())).arg(guide ? 1 : 0);
        if (guide) {
            service += QStringLiteral(",matched:%1").arg(guide->matchedChannels());
            for (const GuideSourceSummary &source : guide->sources())
                service += QStringLiteral(",source:%1/%2/%3")
                               .arg(source.channels)
                               .arg(source.programmes)
                               .arg(source.error.isEmpty() ? QStringLiteral("ok") : source.error);
        }
        service += QStringLiteral(",steps:") + guides.recentSteps().join(QLatin1Char('>'));
        service.replace(QLatin1Char(' '), QLatin1Char('_'));
    }
    const auto &content = root->context().content;
    const QString selected =
        content && content->state().selectedChannel ? content->state().selectedChannel->id : QStringLiteral("-");
    QString asked = content && !content->guideTrail().isEmpty() ? content->guideTrail().join(QLatin1Char('>'))
                                                                : QStringLiteral("-");
    asked.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("rows=%1 now=%2 next=%3 service=%4 selected=%5 shownGuide=%6 asked=%7")
        .arg(rows)
        .arg(now, next, service, selected)
        .arg(content ? content->state().channelGuide.size() : 0)
        .arg(asked);
}

QString epgState(MyApp *root)
{
    auto *guide = qobject_cast<GuideScreen *>(root->stack()->top());
    if (!guide)
        return QStringLiteral("none");
    const GuideGrid &grid = guide->grid();
    const auto channel = guide->focusedChannel();
    QString title = guide->focusedTitle();
    title = title.isEmpty() ? QStringLiteral("-") : title.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("rows=%1 row=%2 channel=%3 number=%4 title=%5 start=%6 future=%7 top=%8 window=%9")
        .arg(guide->channels().size())
        .arg(grid.row())
        .arg(channel ? channel->id : QStringLiteral("-"))
        .arg(channel ? channel->number : 0)
        .arg(title)
        .arg(grid.focused().start)
        .arg(int(grid.focused().start > grid.now()))
        .arg(grid.topRow())
        .arg(grid.windowStart());
}

QString threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
    }
    return names.join(QLatin1Char(','));
}

void barAction(MyApp *root, const QString &action)
{
    ChannelPlayer *view = shownPlayer(root);
    if (!view)
        return;
    PlayerControlBar *bar = view->controlBar();
    if (action == QLatin1String("show"))
        bar->showControls();
    else if (action == QLatin1String("settings"))
        bar->openSettings();
    else if (action == QLatin1String("close"))
        bar->closeSettings();
    else if (action == QLatin1String("audio"))
        bar->showAudioChooser();
    else if (action == QLatin1String("subtitles"))
        bar->showSubtitleChooser();
    else if (action == QLatin1String("picture"))
        bar->setPictureMode(true);
    else if (action == QLatin1String("window"))
        bar->setPictureMode(false);
    else if (action == QLatin1String("fullscreen"))
        bar->toggleFullScreen();
}

// The detail and search pages on top, as key=value pairs; spaces in texts as "_".
QString spaced(const QString &text)
{
    return QString(text).replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString detailState(MyApp *root)
{
    auto *page = qobject_cast<ContentDetailScreen *>(root->stack()->top());
    if (!page)
        return QStringLiteral("none=1");
    QStringList names;
    for (const auto &member : page->cast())
        names << spaced(member->name);
    return QStringLiteral("loading=%1 title=%2 cast=%3 castFocused=%4 selectedCast=%5")
        .arg(int(page->isLoading()))
        .arg(spaced(page->content()->title), names.join(QLatin1Char(',')))
        .arg(int(page->isCastFocused()))
        .arg(page->selectedCastIndex());
}

QString searchState(MyApp *root)
{
    auto *page = qobject_cast<SearchScreen *>(root->stack()->top());
    if (!page)
        return QStringLiteral("none=1");
    QString out = QStringLiteral("text=") + spaced(page->searchView()->field()->text());
    for (const auto &[name, kind] :
         {std::pair{"channels", ContentsType::channel}, std::pair{"movies", ContentsType::movie},
          std::pair{"series", ContentsType::series}}) {
        QStringList titles;
        for (int i = 0; i < page->rowModel(kind)->count(); ++i)
            titles << spaced(page->rowModel(kind)->titleAt(i));
        out += QStringLiteral(" %1=%2").arg(QLatin1String(name), titles.join(QLatin1Char(',')));
    }
    return out;
}

// ---- playback pages ------------------------------------------------------------------------

QString playbackState(MyApp *root)
{
    QWidget *window = root->window();
    const bool framed = window->frameGeometry().size() != window->geometry().size();
    QString out = QStringLiteral("window=%1x%2 framed=%3 fullscreen=%4")
                      .arg(window->width())
                      .arg(window->height())
                      .arg(int(framed))
                      .arg(int(window->isFullScreen()));
    auto *page = qobject_cast<PlayerScreen *>(root->stack()->top());
    if (!page)
        return out;
    const PlayerState &state = page->player()->state();
    const auto *nosignal = page->controlBar()->findChild<NosignalWidget *>();
    return out + QStringLiteral(" title=%1 playing=%2 frames=%3 position=%4 status=%5 nosignal=%6 kept=%7 failure=%8")
                     .arg(page->controlBar()->title().replace(QLatin1Char(' '), QLatin1Char('_')))
                     .arg(int(state.playing))
                     .arg(page->videoView()->renderedFrames())
                     .arg(qint64(state.position))
                     .arg(int(page->controlBar()->status()))
                     .arg(int(nosignal && nosignal->isVisible()))
                     .arg(qint64(page->session()->lastPosition()))
                     .arg(page->controlBar()->failureText().replace(QLatin1Char(' '), QLatin1Char('_')));
}

QString catchUpState(MyApp *root)
{
    auto *screen = root->findChild<CatchUpScreen *>();
    if (!screen)
        return QStringLiteral("none");
    return QStringLiteral("loaded=%1 days=%2 day=%3 programs=%4 program=%5")
        .arg(int(screen->isLoaded()))
        .arg(screen->days().size())
        .arg(screen->days().value(screen->selectedDay()))
        .arg(screen->shownPrograms().size())
        .arg(screen->selectedProgram());
}

// The grid of the shown contents screen: the selected category's title, the selected item and
// the first items as TITLE:PROGRESS (progress as the tile's bar reads it, two decimals).
QString gridState(MyApp *root)
{
    ContentScreen *grid = nullptr;
    for (ContentScreen *screen : root->findChildren<ContentScreen *>())
        grid = screen->isVisible() ? screen : grid;
    if (!grid)
        return QStringLiteral("none=1");
    const QModelIndex category = grid->categoryModel()->index(grid->selectedCategoryIndex(), 0);
    QStringList items;
    for (int row = 0; row < std::min(grid->itemModel()->rowCount(), 8); ++row) {
        const auto item = grid->itemModel()->at(row);
        items << spaced(item->title) + QLatin1Char(':') + QString::number(item->progress, 'f', 2);
    }
    return QStringLiteral("category=%1 item=%2 items=%3")
        .arg(spaced(category.data(Qt::DisplayRole).toString()))
        .arg(grid->selectedItemIndex())
        .arg(items.join(QLatin1Char(',')));
}

// The season screen on top: the selected season and episode, and the episodes as
// TITLE:PROGRESS.
QString seasonState(MyApp *root)
{
    auto *screen = qobject_cast<SeriesSeasonScreen *>(root->stack()->top());
    if (!screen)
        return QStringLiteral("none=1");
    QStringList episods;
    for (const auto &episod : screen->episodModel()->episods())
        episods << spaced(episod->title) + QLatin1Char(':') + QString::number(episod->progress, 'f', 2);
    return QStringLiteral("season=%1 episod=%2 seasonsActive=%3 episods=%4")
        .arg(screen->seasonModel()->selected())
        .arg(screen->episodModel()->selected())
        .arg(int(screen->isSeasonsActive()))
        .arg(episods.join(QLatin1Char(',')));
}

QString multiviewState(MyApp *root)
{
    auto *page = qobject_cast<MultiviewScreen *>(root->stack()->top());
    if (!page)
        return QStringLiteral("tiles=-");
    QStringList ids, sound, playing, status;
    int frames = -1;
    for (const MultiviewTile *tile : page->tiles()) {
        ids << (tile->channel() ? tile->channel()->id : QStringLiteral("-"));
        // The sound the tile asks for (this display has no audio device, so the player cannot
        // keep a track selected): any choice but "no".
        const MediaTrack &audio = tile->player()->state().audioTrack;
        sound << QString::number(int(!audio.id.isEmpty() && audio.id != MediaTrack::noTrack().id));
        playing << QString::number(int(tile->recovery()->state() == LiveRecovery::State::playing));
        status << (tile->statusText().isEmpty() ? QStringLiteral("-") : tile->statusText())
                      .replace(QLatin1Char(' '), QLatin1Char('_'))
                      .replace(QLatin1Char('\n'), QLatin1Char('/'));
        const int drawn = tile->videoView()->renderedFrames();
        frames = frames < 0 ? drawn : std::min(frames, drawn);
    }
    return QStringLiteral("tiles=%1 focus=%2 ids=%3 sound=%4 playing=%5 frames=%6 status=%7 full=%8")
        .arg(page->tiles().size())
        .arg(page->focusIndex())
        .arg(ids.join(QLatin1Char(',')), sound.join(QLatin1Char(',')), playing.join(QLatin1Char(',')))
        .arg(frames)
        .arg(status.join(QLatin1Char('|')))
        .arg(int(root->window()->isFullScreen()));
}

bool runPlayback(MyApp *root, const QString &command, const QString &arg)
{
    if (command == QLatin1String("multiview")) {
        say(QStringLiteral("multiview ") + multiviewState(root));
        return true;
    }
    if (command == QLatin1String("grid")) {
        say(QStringLiteral("grid ") + gridState(root));
        return true;
    }
    if (command == QLatin1String("epg")) {
        say(QStringLiteral("epg ") + epgState(root));
        return true;
    }
    if (command == QLatin1String("number")) {
        QString id = QStringLiteral("-");
        if (root->context().content)
            for (const auto &channel : root->context().content->state().channels)
                if (channel && channel->number == arg.toInt()) {
                    id = channel->id;
                    break;
                }
        say(QStringLiteral("number %1 %2").arg(arg, id));
        return true;
    }
    if (command == QLatin1String("fullscreen")) {
        Platform::setFullScreen(arg == QLatin1String("on"));
        return true;
    }
    if (command == QLatin1String("season")) {
        say(QStringLiteral("season ") + seasonState(root));
        return true;
    }
    if (command == QLatin1String("playback")) {
        auto *page = qobject_cast<PlayerScreen *>(root->stack()->top());
        if (page && arg == QLatin1String("full"))
            page->controlBar()->toggleFullScreen();
        say(QStringLiteral("playback ") + playbackState(root));
    } else if (command == QLatin1String("catchup")) {
        say(QStringLiteral("catchup ") + catchUpState(root));
    } else if (command == QLatin1String("click") && arg == QLatin1String("catchup")) {
        if (auto *channels = root->findChild<ChannelsScreen *>())
            QTest::mouseClick(channels->catchUpButton(), Qt::LeftButton);
    } else if (command == QLatin1String("type")) {
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClicks(focus, arg);
    } else {
        return false;
    }
    return true;
}

void run(MyApp *root, const QString &line)
{
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString arg = line.section(QLatin1Char(' '), 1);
    if (runPlayback(root, command, arg)) {
        say(QStringLiteral("done ") + command);
        return;
    }
    if (command == QLatin1String("key")) {
        static const QHash<QString, Qt::Key> keys{
            {"Escape", Qt::Key_Escape}, {"Return", Qt::Key_Return}, {"Right", Qt::Key_Right}, {"Left", Qt::Key_Left},
            {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},     {"Tab", Qt::Key_Tab},     {"Space", Qt::Key_Space}};
        // No window manager runs on the test display, so the window is made active here.
        root->window()->activateWindow();
        QTest::qWait(50);
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : root->stack()->top();
        QTest::keyClick(target, keys.value(arg, Qt::Key_unknown));
    } else if (command == QLatin1String("shot")) {
        root->window()->grab().save(arg);
    } else if (command == QLatin1String("text")) {
        auto *label = root->findChild<QLabel *>(arg);
        say(QStringLiteral("text %1 %2").arg(arg, label && label->isVisible() ? label->text() : QStringLiteral("-")));
    } else if (command == QLatin1String("click") && arg == QLatin1String("reload")) {
        if (auto *view = root->findChild<NoConnectView *>())
            QTest::mouseClick(view->reloadButton(), Qt::LeftButton);
    } else if (command == QLatin1String("preview")) {
        if (ChannelPlayer *view = shownPlayer(root))
            QTest::mouseClick(view, Qt::LeftButton);
    } else if (command == QLatin1String("live")) {
        say(QStringLiteral("live ") + liveState(root));
    } else if (command == QLatin1String("bar")) {
        barAction(root, arg);
    } else if (command == QLatin1String("window")) {
        say(QStringLiteral("window ") + windowState(root));
    } else if (command == QLatin1String("guide")) {
        say(QStringLiteral("guide ") + guideState(root));
    } else if (command == QLatin1String("threads")) {
        say(QStringLiteral("threads ") + threadNames());
    } else if (command == QLatin1String("tile")) {
        auto *tile = root->findChild<IconBtn *>(arg);
        say(QStringLiteral("tile %1 %2").arg(arg, tile ? tile->options().title : QStringLiteral("-")));
    } else if (command == QLatin1String("categories")) {
        QStringList rows;
        for (auto *view : root->findChildren<QAbstractItemView *>()) {
            auto *model = qobject_cast<CategoryListModel *>(view->model());
            if (!model || !view->isVisible())
                continue;
            for (int i = 0; i < model->rowCount(); ++i) {
                const QModelIndex index = model->index(i, 0);
                rows << index.data(Qt::DisplayRole).toString() + QLatin1Char('=') +
                            index.data(CategoryListModel::CountRole).toString();
            }
        }
        say(QStringLiteral("categories ") + rows.join(QLatin1Char('|')));
    } else if (command == QLatin1String("contents")) {
        auto *contents = qobject_cast<ContentsScreen *>(root->stack()->top());
        say(QStringLiteral("contents grid=%1").arg(contents ? QString::number(int(contents->isGridMode())) : "-"));
    } else if (command == QLatin1String("seed")) {
        if (root->context().storage)
            root->context().storage->saveStringData(arg.section(QLatin1Char(' '), 0, 0),
                                                    arg.section(QLatin1Char(' '), 1));
    } else if (command == QLatin1String("top")) {
        say(QStringLiteral("top ") + (root->stack()->top() ? root->stack()->top()->objectName() : QString()));
    } else if (command == QLatin1String("focus")) {
        root->window()->activateWindow();
        if (auto *widget = root->findChild<QWidget *>(arg)) {
            auto *field = qobject_cast<QLineEdit *>(widget) ? widget : widget->findChild<QLineEdit *>();
            (field ? field : widget)->setFocus(Qt::OtherFocusReason);
        }
    } else if (command == QLatin1String("select")) {
        if (root->context().playList)
            root->context().playList->selectPlayList(root->stack()->top(), arg, false);
    } else if (command == QLatin1String("playlists")) {
        QStringList rows;
        QString selected = QStringLiteral("-");
        if (root->context().playList) {
            const PlayListState &state = root->context().playList->state();
            selected = state.selectedPlaylistId.value_or(selected);
            for (const auto &playlist : state.playlistsOrEmpty())
                rows << playlist->id + QLatin1Char('=') + playlist->title;
        }
        // What the session made of the selection: the store opened last and the kind of source.
        const QString recent =
            root->context().storage ? root->context().storage->getCoreData(QStringLiteral("recent-playlist-id")) : "-";
        say(QStringLiteral("playlists selected=%1 %2 recent=%3 m3u=%4")
                .arg(selected, rows.join(QLatin1Char('|')), recent)
                .arg(int(AppValues::instance().isM3uPlaylist)));
    } else if (command == QLatin1String("click")) {
        // A widget still being deleted (a closed dialog's) does not count.
        QWidget *found = nullptr;
        for (QWidget *widget : root->findChildren<QWidget *>(arg))
            if (widget->isVisible())
                found = widget;
        if (found)
            QTest::mouseClick(found, Qt::LeftButton);
        else
            say(QStringLiteral("missing ") + arg);
    } else if (command == QLatin1String("detail")) {
        say(QStringLiteral("detail ") + detailState(root));
    } else if (command == QLatin1String("search")) {
        say(QStringLiteral("search ") + searchState(root));
    }
    say(QStringLiteral("done ") + command);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavrel"));
    const QString envPath = qEnvironmentVariable("TAVREL_E2E_ENV");
    if (!(envPath.isEmpty() ? Startup::prepare() : Startup::prepare(envPath)))
        return 1;
    AppWindow window;
    Startup::setUpWindow(&window);
    MyApp *root = Startup::makeRoot();
    window.setRoot(root);
    window.show();

    QObject::connect(root->stack(), &ScreenStack::changed, root, [root] {
        if (QWidget *top = root->stack()->top())
            say(QStringLiteral("screen ") + top->objectName());
    });
    say(QStringLiteral("screen splashScreen"));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, root, [root, &input] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        for (const QString &line : QString::fromUtf8(buffer, int(n)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            run(root, line.trimmed());
    });
    const int code = app.exec();
    Startup::shutdown();
    return code;
}
