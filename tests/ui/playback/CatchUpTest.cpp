/*
 * Drives the catch-up screen end to end against a provider running in the same process. Each test
 * gets a fresh PlaybackWorld in init(), which then points the AppValues singleton at the demo
 * provider started once in initTestCase(). A test opens a CatchUpScreen through open(), whose
 * clock is fixed at noon(), then walks it by keys or direct calls. It checks the content
 * controller's selection, the screen stack depth, toasts and the player's state. The static guide
 * helpers are tested without a screen, and two tests swap the provider: one serves a hand-made
 * guide, the other runs its own server for an M3U playlist and records each request.
 */
#include "PlaybackFixtures.h"

#include "DemoServer.h"
#include "models/ChannelModel.h"
#include "player/VideoView.h"
#include "views/channels/CatchUpItems.h"
#include "views/channels/CatchUpScreen.h"
#include "views/player/ChannelPlayer.h"
#include "views/player/PlayerControlBar.h"
#include "views/player/PlayerGlyphButton.h"
#include "views/player/ProgramPlayerPage.h"
#include "views/widgets/Toast.h"

#include <QFile>
#include <QListView>
#include <QMutex>
#include <QPointer>
#include <QTimeZone>

namespace {

// A guide entry built through the same JSON path the provider's answers take: timestamps as
// decimal strings, the archive flag as 1 or 0, and the title set to the id's base64 text, so
// titles differ whenever ids differ.
std::shared_ptr<ProgramModel> program(const QString &id, qint64 start, qint64 stop, bool archive)
{
    return ProgramModel::fromJson(QJsonObject{{"id", id},
                                              {"title", QString::fromLatin1(id.toUtf8().toBase64())},
                                              {"start_timestamp", QString::number(start)},
                                              {"stop_timestamp", QString::number(stop)},
                                              {"description", ""},
                                              {"has_archive", archive ? 1 : 0}});
}

std::shared_ptr<ChannelModel> demoChannel(int id, const QString &name)
{
    // Only stream id, name and category are set; the tests vary the stream id to pick a channel of
    // the demo guide.
    return ChannelModel::fromJson(QJsonObject{{"stream_id", id}, {"name", name}, {"category_id", "1"}});
}

// The programme view on the page the catch-up screen opened last; null while none is open.
ChannelPlayer *openedPlayer(const CatchUpScreen *screen)
{
    // qobject_cast also yields null when the opened widget is not a ProgramPlayerPage.
    const auto *page = qobject_cast<ProgramPlayerPage *>(screen->openPlayer());
    return page ? page->view() : nullptr;
}

} // namespace

// The catch-up screen against the in-process demo provider: its guide by day, the keyboard, the
// toast for programmes without archive, and a programme played from the archive on real libmpv.
class CatchUpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PlaybackWorld> m_world;
    // Started once in initTestCase() and reset in cleanupTestCase(), so it stops while m_demoDir,
    // which is destroyed before it as a later member, still exists.
    std::unique_ptr<DemoServer> m_demo;
    // The folder the demo provider's options are built from; it lives as long as the test object.
    QTemporaryDir m_demoDir;

    // The walks stand at ten past noon of a fixed day (inside a programme, not at its edge), on
    // the screen's clock and the demo guide's alike, so that today holds programmes before and
    // after the one on air at any hour of the run.
    static QDateTime noon() { return QDateTime(QDate(2026, 3, 10), QTime(12, 10)); }

    // Builds the screen's services from the current world with the clock pinned to noon(), pushes
    // the screen on the world's stack and waits until the window is shown and active.
    CatchUpScreen *open(int channelId, const QString &name)
    {
        CatchUpScreen::Services services;
        services.now = [] { return noon(); };
        services.content = m_world->content;
        services.catalogue = m_world->catalogue;
        services.playback = m_world->playback;
        services.settings = m_world->settings;
        services.values = &AppValues::instance();
        // Each opened page shares the world's playback service, settings and content controller,
        // so the tests read selection and player state through m_world.
        services.makePlayerPage = [this](std::shared_ptr<ChannelModel> played) -> QWidget * {
            return new ProgramPlayerPage(
                played,
                PlayerServices{
                    m_world->playback, m_world->settings, m_world->content, {}, &AppValues::instance(), nullptr});
        };
        auto *screen = new CatchUpScreen(demoChannel(channelId, name), services);
        m_world->show(screen);
        return screen;
    }

    static void key(QWidget *target, int key)
    {
        QTest::keyClick(target, Qt::Key(key));
        // The short wait lets the handlers queued by the key run before the next key or check.
        QTest::qWait(20);
    }

    static QAbstractButton *transport(ChannelPlayer *player, PlayerGlyphButton::Glyph glyph)
    {
        // Searches every glyph button below the control bar and returns the first one with that
        // glyph.
        for (auto *button : player->controlBar()->findChildren<PlayerGlyphButton *>()) {
            if (button->glyph() == glyph)
                return button;
        }
        return nullptr;
    }

    // Today's date on the pinned clock, in the same yyyy-MM-dd form as the entries of
    // screen->days().
    static QString today() { return noon().date().toString(QStringLiteral("yyyy-MM-dd")); }

private slots:
    void initTestCase()
    {
        // The provider's files go under m_demoDir; a failed start aborts the whole class with the
        // server's own error text.
        DemoOptions options = DemoOptions::inFolder(m_demoDir.path());
        m_demo = std::make_unique<DemoServer>(options);
        QString error;
        QVERIFY2(m_demo->start(&error), qPrintable(error));
    }
    void cleanupTestCase() { m_demo.reset(); }

    void init()
    {
        // The world's constructor points AppValues at its own loopback server, so the demo
        // provider's address must be written after it, not before.
        m_world = std::make_unique<PlaybackWorld>();
        AppValues &values = AppValues::instance();
        values.xtreamServer = m_demo->baseUrl();
        values.xtreamUsername = QStringLiteral("demo");
        values.xtreamPassword = QStringLiteral("demo");
        values.xtreamApiUrl = m_demo->baseUrl() + QStringLiteral("/player_api.php?username=demo&password=demo");
        // The guide is in the provider's wall clock; login measures this offset.
        values.serverTimeOffset = noon().offsetFromUtc() - DemoServer::kServerUtcOffset;
        values.languageCode = QStringLiteral("en");
        // The demo guide's notion of now is the same instant as the screen's clock, so "today" and
        // "on air" agree on both sides.
        m_demo->setGuideNow(noon().toUTC());
    }
    void cleanup()
    {
        m_world.reset();
        // The language is reset here as well, so a failing check in the weekday test cannot leave
        // French for the next test.
        AppValues::instance().languageCode = QStringLiteral("en");
    }

    // The static helpers alone, with no screen or network; the local noon here is 12:00, not the
    // fixture's 12:10.
    void daysAndDayProgramsFromTheGuide()
    {
        const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0));
        const qint64 t = noon.toSecsSinceEpoch();
        const QList<std::shared_ptr<ProgramModel>> guide{
            program("a", t - 86400, t - 86400 + 3600, true),                                           // the day before
            program("b", t - 3600, t + 1800, false),                                                   // on air at noon
            program("c", t + 1800, t + 5400, false), program("d", t + 86400, t + 86400 + 3600, false), // the day after
        };
        // One date per calendar day that has programmes: a gives the 9th, b and c the 10th, d the
        // 11th.
        QCOMPARE(CatchUpScreen::guideDays(guide), (QStringList{"2026-03-09", "2026-03-10", "2026-03-11"}));
        const auto ids = [](const QList<std::shared_ptr<ProgramModel>> &list) {
            QStringList out;
            for (const auto &p : list)
                out.append(p->id);
            return out;
        };
        // The programme on air is listed under every day, in guide order.
        QCOMPARE(ids(CatchUpScreen::dayPrograms(guide, "2026-03-09", t)), (QStringList{"a", "b"}));
        QCOMPARE(ids(CatchUpScreen::dayPrograms(guide, "2026-03-10", t)), (QStringList{"b", "c"}));
        QCOMPARE(ids(CatchUpScreen::dayPrograms(guide, "2026-03-11", t)), (QStringList{"b", "d"}));
        // At t + 7200 programme b (ending at t + 1800) is no longer on air, so only d remains
        // under the 11th.
        QCOMPARE(ids(CatchUpScreen::dayPrograms(guide, "2026-03-11", t + 7200)), (QStringList{"d"}));
    }

    void weekdayFollowsTheInterfaceLanguage()
    {
        // The weekday name follows the language code while the short date stays in English month
        // form.
        AppValues::instance().languageCode = QStringLiteral("fr");
        QCOMPARE(CatchUpDayItem::weekdayText(QStringLiteral("2026-12-14")), QStringLiteral("lundi"));
        QCOMPARE(CatchUpDayItem::dateText(QStringLiteral("2026-12-14")), QStringLiteral("Dec 14"));
        AppValues::instance().languageCode = QStringLiteral("en");
        QCOMPARE(CatchUpDayItem::weekdayText(QStringLiteral("2026-12-14")), QStringLiteral("Monday"));
    }

    void yesterdaysProgrammePlaysAndSkipsOnlyToArchived()
    {
        auto *screen = open(101, QStringLiteral("Tavrel News 24"));
        // Loading fetches the guide from the demo provider, hence the long timeout.
        QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 15000);
        // The demo guide covers at least eight days around noon; the selected day starts at today.
        QVERIFY(screen->days().size() >= 8);
        QCOMPARE(screen->days().at(screen->selectedDay()), today());
        // Today's list ends with the programme on air (the guide goes on until tomorrow).
        const auto shown = screen->shownPrograms();
        QVERIFY(!shown.isEmpty());
        // The screen publishes its shown list into the content controller; the retry allows that
        // to arrive later.
        QTRY_VERIFY(m_world->content->state().programs && sameRecords(*m_world->content->state().programs, shown));
        QTest::qWait(200);
        m_world->screenshot(QStringLiteral("catch-up"));

        // Up: yesterday, every programme archived; Right picks its first programme.
        screen->setFocus();
        // Up moves the day selection back one while the day list has focus.
        key(screen, Qt::Key_Up);
        QCOMPARE(screen->days().at(screen->selectedDay()), noon().date().addDays(-1).toString(Qt::ISODate));
        QVERIFY(screen->isDaysFocused());
        key(screen, Qt::Key_Right);
        QVERIFY(!screen->isDaysFocused());
        key(screen, Qt::Key_Down);
        // After Right then Down, the controller's selection is the second programme of yesterday.
        QTRY_COMPARE(m_world->content->state().selectedProgramIndex, 1);
        const auto chosen = screen->shownPrograms().at(1);
        QVERIFY(chosen->hasArchive);

        // Enter opens one player page, however often it is pressed.
        const int depth = m_world->stack->depth();
        // Return and a direct click both ask to open programme 1; the depth check below shows only
        // one page was pushed.
        key(screen, Qt::Key_Return);
        screen->onClickProgram(1);
        QTRY_VERIFY(screen->openPlayer());
        QTest::qWait(200);
        QCOMPARE(m_world->stack->depth(), depth + 1);
        QPointer<ChannelPlayer> player = openedPlayer(screen);
        QVERIFY(player->isCatchUp());
        QTRY_VERIFY_WITH_TIMEOUT(player->player()->state().playing, 30000);
        // The first playlist entry is the provider's timeshift address, not the live stream.
        QVERIFY(player->player()->state().playlist.value(0).contains(QStringLiteral("/streaming/timeshift.php")));
        // Rendered frames and a position past 1.5 s show the archive really decodes and advances.
        QTRY_VERIFY_WITH_TIMEOUT(player->videoView()->renderedFrames() > 2, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(player->player()->state().position > 1.5, 15000);
        player->controlBar()->showControls();
        QTest::qWait(300);
        m_world->screenshot(QStringLiteral("catch-up-player"));

        // Leaving asks first, then the page goes and another may open.
        player->controlBar()->goBack();
        // Going back raises a confirmation; answering yes deletes the page, which nulls the
        // QPointer.
        QTRY_VERIFY(m_world->dialog(QStringLiteral("Stop Playback?")));
        QVERIFY(m_world->answer(QStringLiteral("Stop Playback?"), true));
        QTRY_VERIFY(!player);
        // Once the page has gone, the screen accepts a new open and is again on top of the stack.
        QTRY_VERIFY(screen->canOpen());
        QCOMPARE(m_world->stack->top(), screen);
    }

    void skipsStopAtProgrammesWithoutArchive()
    {
        auto *screen = open(101, QStringLiteral("Tavrel News 24"));
        QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 15000);
        // Today: the last archived programme is the one before the programme on air.
        const auto shown = screen->shownPrograms();
        // Keeps the last programme whose span strictly contains now; -1 stays if none does.
        int onAir = -1;
        const qint64 now = noon().toSecsSinceEpoch();
        for (int i = 0; i < shown.size(); ++i) {
            if (shown[i]->startTimestamp.toLongLong() < now && now < shown[i]->stopTimestamp.toLongLong())
                onAir = i;
        }
        // At noon, today's half-hour programmes before the one on air are archived.
        QVERIFY2(onAir >= 2, qPrintable(QStringLiteral("%1 shown, on air %2, first at %3")
                                            .arg(shown.size())
                                            .arg(onAir)
                                            .arg(shown.isEmpty() ? QString() : shown.first()->startTimestamp)));
        QVERIFY(!shown[onAir]->hasArchive);
        // Selecting first makes the controller's index onAir - 1, the point Next and Previous move
        // from.
        screen->selectProgram(onAir - 1);
        screen->onClickProgram(onAir - 1);
        QTRY_VERIFY(screen->openPlayer());
        QPointer<ChannelPlayer> player = openedPlayer(screen);
        QTRY_VERIFY_WITH_TIMEOUT(player->player()->state().playing, 30000);
        // The address of the playing programme, compared after the skips.
        const QString url = player->player()->state().playlist.value(0);

        // Next: the programme on air has no archive; a toast, and the same programme plays on.
        player->controlBar()->showControls();
        // Next would reach the programme on air, which has no archive, so only a toast appears,
        // and both the selection and the playing address stay.
        transport(player, PlayerGlyphButton::Glyph::Next)->click();
        QTRY_VERIFY(m_world->stack->window()->findChild<Toast *>());
        QTest::qWait(200);
        QCOMPARE(m_world->content->state().selectedProgramIndex, onAir - 1);
        QCOMPARE(player->player()->state().playlist.value(0), url);

        // Previous: the archived programme before it plays.
        transport(player, PlayerGlyphButton::Glyph::Previous)->click();
        // Previous reaches onAir - 2, which is archived, so the address changes once it plays.
        QTRY_COMPARE(m_world->content->state().selectedProgramIndex, onAir - 2);
        QTRY_VERIFY_WITH_TIMEOUT(
            player->player()->state().playing && player->player()->state().playlist.value(0) != url, 30000);
    }

    void programmeWithoutArchiveShowsTheToast()
    {
        auto *screen = open(103, QStringLiteral("Metro Weather"));
        QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 15000);
        screen->setFocus();
        // Up then Right selects programme 0 of yesterday on a channel whose programmes have no
        // archive.
        key(screen, Qt::Key_Up); // yesterday: all over, yet this channel keeps no archive
        key(screen, Qt::Key_Right);
        QTRY_COMPARE(m_world->content->state().selectedProgramIndex, 0);
        QVERIFY(!screen->shownPrograms().at(0)->hasArchive);
        const int depth = m_world->stack->depth();
        key(screen, Qt::Key_Return);
        // Return only raises the toast: the stack depth is unchanged and no player page is open.
        QTRY_VERIFY(m_world->stack->window()->findChild<Toast *>());
        QTest::qWait(100);
        QCOMPARE(m_world->stack->depth(), depth);
        QVERIFY(!screen->openPlayer());
    }

    void withoutTodayTheFirstDayIsSelected()
    {
        // A guide of two past days only (times in this machine's wall clock, offset 0).
        m_world->server.server().Get("/guide.php", [](const httplib::Request &, httplib::Response &response) {
            const QDateTime start = noon().addDays(-3);
            QByteArray out = "{\"epg_listings\":[";
            for (int i = 0; i < 2; ++i) {
                const QDateTime from = start.addDays(i);
                // The leading comma is added only from the second entry on, keeping the JSON list
                // well formed.
                out += (i ? "," : "") + QStringLiteral("{\"id\":\"%1\",\"title\":\"\",\"description\":\"\","
                                                       "\"start\":\"%2\",\"end\":\"%3\",\"has_archive\":1}")
                                            .arg(i)
                                            .arg(from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                 from.addSecs(1800).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                            .toUtf8();
            }
            response.set_content((out + "]}").toStdString(), "application/json");
        });
        // The API address now points at that route, and an offset of 0 reads the times as this
        // machine's wall clock.
        AppValues::instance().xtreamApiUrl = m_world->server.url(QStringLiteral("/guide.php?username=u&password=p"));
        AppValues::instance().serverTimeOffset = 0;
        auto *screen = open(101, QStringLiteral("Tavrel News 24"));
        QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 15000);
        // Neither day is today, so selection falls back to index 0, the 7th, with its single
        // programme "0".
        QCOMPARE(screen->days().size(), 2);
        QCOMPARE(screen->selectedDay(), 0);
        QCOMPARE(screen->shownPrograms().size(), 1);
        QCOMPARE(screen->shownPrograms().at(0)->id, QStringLiteral("0"));
    }

    // An M3U channel's programme, picked on the catch-up screen, is asked for at the address its
    // playlist's catch-up rules give (here "append"), with the headers of the channel.
    void m3uProgrammeIsAskedAtItsArchiveAddress()
    {
        // What the handlers read is declared before the server, so it outlives the server's threads.
        QMutex lock;
        std::vector<std::pair<std::string, std::string>> requests; // target, user agent
        QString guide, list;
        std::string clip;
        LoopbackServer server;
        // Every request is logged under the lock with its target and User-Agent header; returning
        // Unhandled lets the routes below still answer it.
        server.server().set_pre_routing_handler([&](const httplib::Request &request, httplib::Response &) {
            QMutexLocker locker(&lock);
            requests.emplace_back(request.target, request.get_header_value("User-Agent"));
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.start();
        // Times relative to now: a programme that ended two hours ago, another on air.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The start is rounded down to a whole minute, then moved back three hours. For example,
        // now = 1000000050 rounds to 1000000020, so start = 999989220, and the past programme ends
        // 7200 s before the rounded minute.
        const qint64 start = (now / 60) * 60 - 3 * 3600;
        // XMLTV times are UTC with an explicit +0000 offset.
        const auto xmltv = [](qint64 t) {
            return QDateTime::fromSecsSinceEpoch(t, QTimeZone::utc()).toString(QStringLiteral("yyyyMMddHHmmss")) +
                   QStringLiteral(" +0000");
        };
        guide =
            QStringLiteral("<?xml version=\"1.0\"?><tv><channel id=\"arc\"><display-name>Arc</display-name></channel>"
                           "<programme start=\"%1\" stop=\"%2\" channel=\"arc\"><title>Past</title></programme>"
                           "<programme start=\"%2\" stop=\"%3\" channel=\"arc\"><title>Now</title></programme></tv>")
                .arg(xmltv(start), xmltv(start + 3600), xmltv(now + 3600));
        // The stream address carries a User-Agent after "|", percent-encoded; the test expects it
        // decoded to "Arc/1" on the request.
        list = QStringLiteral("#EXTM3U url-tvg=\"") + server.url(QStringLiteral("/guide.xml")) +
               QStringLiteral("\"\n#EXTINF:-1 tvg-id=\"arc\" tvg-name=\"Arc\" catchup=\"append\" "
                              "catchup-days=\"2\" catchup-source=\"?utc={utc}&end={utcend}&len={duration:60}"
                              "&u={utc}\" group-title=\"G\",Arc\n") +
               server.url(QStringLiteral("/live/arc.ts")) + QStringLiteral("|User-Agent=Arc%2F1\n");
        // Read into memory once; an empty string on failure is caught by the check that follows.
        clip = [] {
            QFile file(MediaFixtures::mpegTs());
            return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
        }();
        QVERIFY(!clip.empty());
        server.server().Get("/guide.xml", [&](const httplib::Request &, httplib::Response &res) {
            res.set_content(guide.toStdString(), "application/xml");
        });
        server.server().Get("/list.m3u", [&](const httplib::Request &, httplib::Response &res) {
            res.set_content(list.toStdString(), "audio/x-mpegurl");
        });
        server.server().Get("/live/arc.ts", [&](const httplib::Request &, httplib::Response &res) {
            res.set_content(clip, "video/mp2t");
        });

        AppValues::instance().isM3uPlaylist = true;
        // The playlist is parsed synchronously through the world's catalogue and must yield
        // exactly one channel.
        const auto catalogue = QCoro::waitFor(m_world->catalogue->parseM3U(server.url(QStringLiteral("/list.m3u"))));
        QVERIFY(catalogue && catalogue->channels.size() == 1);
        // Unlike open(), the clock is left unset here, because the guide times are relative to the
        // real clock.
        CatchUpScreen::Services services;
        services.content = m_world->content;
        services.catalogue = m_world->catalogue;
        services.playback = m_world->playback;
        services.settings = m_world->settings;
        services.values = &AppValues::instance();
        services.makePlayerPage = [this](std::shared_ptr<ChannelModel> played) -> QWidget * {
            return new ProgramPlayerPage(
                played,
                PlayerServices{
                    m_world->playback, m_world->settings, m_world->content, {}, &AppValues::instance(), nullptr});
        };
        auto *screen = new CatchUpScreen(catalogue->channels.first(), services);
        m_world->show(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 20000);

        // The day of the past programme, then the programme itself.
        const QString day = QDateTime::fromSecsSinceEpoch(start).toString(QStringLiteral("yyyy-MM-dd"));
        const int dayIndex = int(screen->days().indexOf(day));
        QVERIFY2(dayIndex >= 0, qPrintable(screen->days().join(u',')));
        screen->selectDay(dayIndex);
        int row = -1;
        // Finds the row whose start string equals start exactly; the last match wins.
        for (int i = 0; i < screen->shownPrograms().size(); ++i)
            if (screen->shownPrograms().at(i)->startTimestamp == QString::number(start))
                row = i;
        QVERIFY(row >= 0);
        QVERIFY(screen->shownPrograms().at(row)->hasArchive);
        screen->onClickProgram(row);
        QTRY_VERIFY(screen->openPlayer());

        // With "append" the template goes after the live address: utc and u get the start, end
        // gets start + 3600, and for a 3600-second programme {duration:60} is expected to give 60.
        const std::string expected = "/live/arc.ts?utc=" + std::to_string(start) +
                                     "&end=" + std::to_string(start + 3600) + "&len=60&u=" + std::to_string(start);
        // Returns the first logged request whose target begins with "/live/", or an empty pair
        // while there is none yet.
        const auto asked = [&] {
            QMutexLocker locker(&lock);
            for (const auto &request : requests)
                if (request.first.rfind("/live/", 0) == 0)
                    return request;
            return std::pair<std::string, std::string>{};
        };
        QTRY_VERIFY_WITH_TIMEOUT(!asked().first.empty(), 20000);
        QCOMPARE(asked().first, expected);
        QCOMPARE(asked().second, std::string("Arc/1"));
        QTRY_VERIFY_WITH_TIMEOUT(openedPlayer(screen)->player()->state().playing, 30000);
        // The next world's constructor also sets this back to false.
        AppValues::instance().isM3uPlaylist = false;
    }

    void failedGuideLeavesOnlyBack()
    {
        // An address no route answers, so the guide fetch fails.
        AppValues::instance().xtreamApiUrl = m_world->server.url(QStringLiteral("/nothing.php?x=1"));
        auto *screen = open(101, QStringLiteral("Tavrel News 24"));
        // A failed load still counts as loaded, with no days.
        QTRY_VERIFY_WITH_TIMEOUT(screen->isLoaded(), 15000);
        QVERIFY(screen->days().isEmpty());
        // None of these keys opens anything; the depth stays at the single screen.
        for (int k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Return})
            key(screen, k);
        QCOMPARE(m_world->stack->depth(), 1);
        QPointer<CatchUpScreen> guard(screen);
        // Escape still closes the screen, which deletes it and nulls the guard.
        key(screen, Qt::Key_Escape);
        QTRY_VERIFY(!guard);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot in order,
// with init() and cleanup() around every test function.
QTEST_MAIN(CatchUpTest)
#include "CatchUpTest.moc"
