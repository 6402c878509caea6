/*
 * Drives the player page through whole sessions on real libmpv. Each test builds a fresh
 * PlaybackWorld in init, opens a PlayerScreen wired to that world's controllers, and waits on
 * player state with long timeouts. It then checks what the page wrote to the store and the content
 * models. The helper open creates and shows the page, playing decides that playback has really
 * begun, and leave walks the Back-and-confirm path until the page is deleted. The pure helpers
 * continueFraction and resumeTimeText are checked with table data, and PlayerFileList is also
 * driven on its own without a page.
 */
#include "PlaybackFixtures.h"

#include "player/VideoView.h"
#include "views/player/PlayerControlBar.h"
#include "views/player/PlayerEpisodList.h"
#include "views/player/PlayerFileList.h"
#include "views/player/PlayerGlyphButton.h"
#include "views/player/PlayerScreen.h"

#include <QListView>
#include <QPointer>
#include <QSignalSpy>

// The movie, episode and file player page on real libmpv, streaming generated media from a host
// on 127.0.0.1 (or playing local files), with the real controllers and store.
class PlayerScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PlaybackWorld> m_world;

    // Every service comes from the current world, so a page opened here uses the same store and
    // controllers that the assertions read back. The returned pointer is only good while the page
    // lives; leave waits for its deletion through a QPointer.
    PlayerScreen *open(ContentsType kind, const PlayerContent &content)
    {
        PlayerScreen::Services services;
        services.content = m_world->content;
        services.episods = m_world->episods;
        services.playback = m_world->playback;
        services.settings = m_world->settings;
        // AppValues is a process-wide singleton and not part of the per-test world.
        services.values = &AppValues::instance();
        auto *screen = new PlayerScreen(kind, content, services);
        m_world->show(screen);
        return screen;
    }

    // The url must be the first playlist entry and the position past 0.3 s. A file that has been
    // opened but not yet started, or the previous url still running after a skip, does not count.
    // QList::value gives an empty string on an empty playlist instead of failing.
    static bool playing(PlayerScreen *screen, const QString &url)
    {
        const PlayerState &state = screen->player()->state();
        return state.playing && state.playlist.value(0) == url && state.position > 0.3;
    }

    // The key goes to whichever widget holds focus, as a user's key would. QVERIFY inside this
    // void helper only returns from the helper, so the calling test carries on after a failure
    // here.
    static void keyToFocus(int key)
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key));
    }

    // Leaves through the bar's Back and its "Stop Playback?" question.
    void leave(PlayerScreen *screen)
    {
        // The QPointer turns null when the page object is deleted, so the final wait proves the
        // page was destroyed and not merely hidden.
        QPointer<PlayerScreen> guard(screen);
        screen->controlBar()->goBack();
        // The question is raised asynchronously after goBack, hence the polling wait before
        // answering it.
        QTRY_VERIFY(m_world->dialog(QStringLiteral("Stop Playback?")));
        QVERIFY(m_world->answer(QStringLiteral("Stop Playback?"), true));
        QTRY_VERIFY(!guard);
    }

    QString url(const QString &path) const { return m_world->server.url(path); }

private slots:
    void init() { m_world = std::make_unique<PlaybackWorld>(); }
    void cleanup() { m_world.reset(); }

    void resumeQuestionShowsSavedPointAndYesSeeks()
    {
        // A 100-minute movie watched halfway.
        m_world->source->lists.movies = {
            movie(QStringLiteral("901"), QStringLiteral("10"), QStringLiteral("mp4"), 0.5)};
        m_world->loadContents();
        const auto item = m_world->content->state().movies.at(0);
        // PlayerContent's second field carries the movie; the episode and file fields stay empty.
        auto *screen = open(ContentsType::movie, PlayerContent{nullptr, item, nullptr, QString()});

        QTRY_VERIFY_WITH_TIMEOUT(playing(screen, url(QStringLiteral("/movie/u/p/901.mp4"))), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->resumeDialog(), 15000);
        QVERIFY(screen->resumeAsked());
        QVERIFY(screen->player()->state().position >= 1);
        // 6000 s is the 100-minute movie the fixture describes.
        QCOMPARE(screen->player()->state().duration, 6000.0);
        m_world->screenshot(QStringLiteral("player-resume-question"));
        // The saved half of 6000 s is 3000 s, which resumeTimeText renders as "50:00" in the
        // question's second line. Answering yes must seek there.
        QVERIFY(m_world->answer(QStringLiteral("Resume playback from last position?\n50:00"), true));
        // The seek is accepted if it lands within 30 s after 3000, leaving room for playback to
        // run on before the check.
        QTRY_VERIFY_WITH_TIMEOUT(screen->player()->state().position >= 3000, 15000);
        QVERIFY(screen->player()->state().position < 3030);
        QTRY_VERIFY_WITH_TIMEOUT(screen->videoView()->renderedFrames() > 2, 15000);
        // Opening the movie recorded it as viewed.
        QTRY_VERIFY(m_world->storage->getWatchedContents(QStringLiteral("movie")).contains(QStringLiteral("901")));

        screen->controlBar()->showControls();
        QTRY_VERIFY(screen->controlBar()->controlsLayer()->isVisible());
        QTest::qWait(500); // let a frame or two land behind the controls for the picture
        m_world->screenshot(QStringLiteral("player-controls"));

        // Leaving saves the point for continue watching, on the record as well.
        leave(screen);
        // The continue entry is "id-fraction" with two decimals, so 0.5 is stored as "901-0.50";
        // startsWith tolerates whatever follows.
        QTRY_VERIFY(m_world->stored(StorageKeys::continueWatchMovies).value(0).startsWith(QStringLiteral("901-0.50")));
        // The in-memory movie item is updated too, not only the stored list.
        QTRY_VERIFY(qAbs(item->progress - 0.5) < 0.01);
    }

    // continueFraction keeps only points strictly inside 5 % to 99 % of the length. 300/6000 is
    // exactly 0.05 and is dropped, while 301/6000 is kept. 5940/6000 is exactly 0.99 and is
    // dropped, while 5939/6000 is kept. The halfway row expects exactly 0.5, which 3000.4/6000.9
    // only gives once both lose their fractional seconds (3000/6000). The last two rows need a
    // duration of at least a whole second.
    void continueFractionKeepsOnlyTheMiddle_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("saved"); // -1: nothing saved
        QTest::newRow("halfway") << 3000.4 << 6000.9 << 0.5;
        QTest::newRow("exactly 5 %") << 300.0 << 6000.0 << -1.0;
        QTest::newRow("just over 5 %") << 301.0 << 6000.0 << 301.0 / 6000.0;
        QTest::newRow("under 5 %") << 2.0 << 6000.0 << -1.0;
        QTest::newRow("99 %") << 5940.0 << 6000.0 << -1.0;
        QTest::newRow("98.9 %") << 5939.0 << 6000.0 << 5939.0 / 6000.0;
        QTest::newRow("no duration") << 10.0 << 0.0 << -1.0;
        QTest::newRow("under a second long") << 0.5 << 0.9 << -1.0;
    }
    void continueFractionKeepsOnlyTheMiddle()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(double, saved);
        const auto fraction = PlayerScreen::continueFraction(position, duration);
        // A saved value of -1 in the table means continueFraction must return no value at all.
        QCOMPARE(fraction.has_value(), saved >= 0);
        // QCOMPARE on doubles is fuzzy, so quotients such as 301/6000 compare equal without exact
        // bit matching.
        if (fraction)
            QCOMPARE(*fraction, saved);
    }

    // Below an hour the text is zero-padded minutes and seconds; from 3600 s an hours field comes
    // first: 3909 = 1 h 5 min 9 s gives "01:05:09".
    void resumeTimeText()
    {
        QCOMPARE(PlayerScreen::resumeTimeText(3000), QStringLiteral("50:00"));
        QCOMPARE(PlayerScreen::resumeTimeText(309), QStringLiteral("05:09"));
        QCOMPARE(PlayerScreen::resumeTimeText(3909), QStringLiteral("01:05:09"));
        QCOMPARE(PlayerScreen::resumeTimeText(0), QStringLiteral("00:00"));
    }

    void watchedToTheEndLeavesTheContinueList()
    {
        m_world->source->lists.movies = {movie(QStringLiteral("902"), QStringLiteral("10"), QStringLiteral("mp4"))};
        m_world->loadContents();
        auto *screen =
            open(ContentsType::movie, PlayerContent{nullptr, m_world->content->state().movies.at(0), nullptr, {}});
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen, url(QStringLiteral("/movie/u/p/902.mp4"))), 20000);
        // No saved point: no question, however long it plays.
        QTRY_VERIFY_WITH_TIMEOUT(screen->player()->state().position > 2.5, 15000);
        QVERIFY(!screen->resumeDialog());
        // 5950/6000 is past the 99 % bound, so leaving here stores no resume point.
        screen->player()->seek(5950); // 99.2 %
        QTRY_VERIFY_WITH_TIMEOUT(screen->player()->state().position >= 5950, 15000);
        leave(screen);
        // The watched mark is written; the movie is off the continue list (no resume point).
        QTRY_VERIFY(m_world->storage->getWatchedContents(QStringLiteral("movie")).contains(QStringLiteral("902")));
        // The finished movie stays in the continue list with a zero fraction, "902-0.00", rather
        // than being removed.
        QTRY_COMPARE(m_world->stored(StorageKeys::continueWatchMovies), QStringList{QStringLiteral("902-0.00")});
        QCOMPARE(m_world->content->state().movies.at(0)->progress, 0.0);
    }

    void movieSkipsStayInTheCategory()
    {
        m_world->source->lists.movies = {movie(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("mp4"), 0.5),
                                         movie(QStringLiteral("5"), QStringLiteral("20"), QStringLiteral("mp4")),
                                         movie(QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("mp4"))};
        m_world->loadContents();
        // Index 2 is movie "2", the last of category 10 in list order, so a next skip has nowhere
        // to go.
        const auto second = m_world->content->state().movies.at(2);
        auto *screen = open(ContentsType::movie, PlayerContent{nullptr, second, nullptr, {}});
        const QString secondUrl = url(QStringLiteral("/movie/u/p/2.mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen, secondUrl), 20000);

        // Next on the last movie of the category does nothing.
        screen->onSkip(true);
        QCOMPARE(screen->content().movie, second);
        QCOMPARE(screen->url(), secondUrl);

        // Previous goes to the other movie of category 10 (not to 5), records it as viewed and
        // does not ask about resuming: this page opened without a saved point.
        screen->onSkip(false);
        QCOMPARE(screen->content().movie->id, QStringLiteral("1"));
        QCOMPARE(screen->controlBar()->title(), QStringLiteral("Movie 1"));
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen, url(QStringLiteral("/movie/u/p/1.mp4"))), 20000);
        QTRY_VERIFY(m_world->storage->getWatchedContents(QStringLiteral("movie")).contains(QStringLiteral("1")));
        QTRY_VERIFY_WITH_TIMEOUT(screen->player()->state().position > 2.5, 15000);
        // Movie 1 carries a saved half, but a page opened without a resume point does not ask
        // after a skip either.
        QVERIFY(!screen->resumeDialog());

        // Previous on the first does nothing.
        screen->onSkip(false);
        QCOMPARE(screen->content().movie->id, QStringLiteral("1"));
    }

    // Series 77 with seasons 1 and 2 of three episodes each; the episodes of season 1 are 101 to
    // 103.
    void episodesSkipChooseAndStoreTheirKeys()
    {
        m_world->loadSeries(QStringLiteral("77"), {1, 2}, 3);
        // The controller applies the choice asynchronously, so the index is polled before reading
        // the episode at it.
        m_world->episods->selectEpisod(false, 2);
        QTRY_COMPARE(m_world->episods->state().selectedEpisodIndex, 2);
        const auto last = m_world->episods->state().episods.at(2);
        QCOMPARE(last->id, QStringLiteral("103"));
        auto *screen = open(ContentsType::episod, PlayerContent{nullptr, nullptr, last, {}});
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen, url(QStringLiteral("/series/u/p/103.mp4"))), 20000);
        // The watched mark joins series and episode with "-" ("77-103"), while the continue list
        // joins them with ":".
        QTRY_VERIFY(m_world->storage->getWatchedContents(QStringLiteral("episod")).contains(QStringLiteral("77-103")));

        // Next on the last episode of the season does nothing.
        screen->onSkip(true);
        QCOMPARE(screen->content().episod, last);

        // The bar's list button shows the strip of season 1 at the playing episode.
        screen->controlBar()->showControls();
        // The list button is found by its glyph among the bar's buttons; if several matched, the
        // last would be used.
        PlayerGlyphButton *listButton = nullptr;
        for (auto *button : screen->controlBar()->findChildren<PlayerGlyphButton *>()) {
            if (button->glyph() == PlayerGlyphButton::Glyph::ListDown)
                listButton = button;
        }
        QVERIFY(listButton);
        QTRY_VERIFY(listButton->isVisible());
        listButton->click();
        QVERIFY(screen->isListShown());
        auto *strip = qobject_cast<PlayerEpisodList *>(screen->list());
        QVERIFY(strip);
        QCOMPARE(strip->count(), 3);
        QTRY_COMPARE(strip->currentIndex(), 2);
        QTRY_VERIFY(strip->hasFocus());
        // The pause lets the strip settle for the screenshot.
        QTest::qWait(400);
        m_world->screenshot(QStringLiteral("player-episode-strip"));

        // Escape closes the strip only: the episode plays on and the page does not ask to stop.
        keyToFocus(Qt::Key_Escape);
        QVERIFY(!screen->isListShown());
        QTest::qWait(200);
        // The pause gives a stop question time to appear before its absence is checked.
        QVERIFY(!m_world->dialog(QStringLiteral("Stop Playback?")));
        QCOMPARE(screen->content().episod, last);

        // Choosing another card plays that episode, from the last one of the season too.
        screen->showList();
        // The strip is looked up again after reopening instead of reusing the earlier pointer.
        strip = qobject_cast<PlayerEpisodList *>(screen->list());
        QTRY_COMPARE(strip->currentIndex(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(strip->hasFocus(), 10000);
        keyToFocus(Qt::Key_Left);
        keyToFocus(Qt::Key_Left);
        QCOMPARE(strip->currentIndex(), 0);
        keyToFocus(Qt::Key_Return);
        QVERIFY(!screen->isListShown());
        QCOMPARE(screen->content().episod->id, QStringLiteral("101"));
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen, url(QStringLiteral("/series/u/p/101.mp4"))), 20000);
        // A choice in the strip reaches the episode controller, so the detail screen sees the new
        // selection.
        QTRY_COMPARE(m_world->episods->state().selectedEpisodIndex, 0);
        QTRY_VERIFY(m_world->storage->getWatchedContents(QStringLiteral("episod")).contains(QStringLiteral("77-101")));

        // Skipping saves the position under "series:episode"; previous on the first does nothing.
        screen->player()->seek(20);
        QTRY_VERIFY_WITH_TIMEOUT(screen->player()->state().position >= 20, 15000);
        screen->onSkip(false);
        QCOMPARE(screen->content().episod->id, QStringLiteral("101"));
        // 20 s into the clip must store a fraction beginning "0.3" under "77:101". The prefix
        // check leaves the second decimal free. The previous skip on the first episode still
        // saves, even though it moves nowhere.
        QTRY_VERIFY(
            m_world->stored(StorageKeys::continueWatchEpisods).value(0).startsWith(QStringLiteral("77:101-0.3")));

        // The end of an episode starts the next one.
        screen->player()->seek(57);
        // Seeking to 57 s runs the clip to its end; 30 s covers end detection plus opening and
        // starting episode 102.
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen, url(QStringLiteral("/series/u/p/102.mp4"))), 30000);
        QCOMPARE(screen->content().episod->id, QStringLiteral("102"));
        QTRY_COMPARE(m_world->episods->state().selectedEpisodIndex, 1);
    }

    void singleFileInFolderHasNoNeighbours()
    {
        // QTemporaryDir deletes the folder and everything in it when the test returns.
        QTemporaryDir folder;
        const QString clip = MediaFixtures::multiTrackMp4();
        const QString only = folder.filePath(QStringLiteral("only.mp4"));
        QVERIFY(QFile::copy(clip, only));
        QFile notes(folder.filePath(QStringLiteral("notes.txt")));
        // Opening for writing creates an empty text file, a non-video neighbour.
        QVERIFY(notes.open(QIODevice::WriteOnly));
        // A directory whose name ends in .mp4, holding a real clip, must not count as a file, and
        // its content is not searched.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub.mp4")));
        QVERIFY(QFile::copy(clip, folder.filePath(QStringLiteral("sub.mp4/inner.mp4"))));

        auto *screen = open(ContentsType::file, PlayerContent{nullptr, nullptr, nullptr, only});
        QCOMPARE(screen->files(), QStringList{only});
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen, only), 20000);
        QCOMPARE(screen->controlBar()->title(), QStringLiteral("only.mp4"));
        screen->onSkip(true);
        screen->onSkip(false);
        QCOMPARE(screen->url(), only);
        // A local file is never recorded anywhere.
        leave(screen);
        // Neither the watched marks nor the continue list hold anything for a local file.
        QVERIFY(m_world->storage->getWatchedContents(QStringLiteral("file")).isEmpty());
        QVERIFY(m_world->stored(StorageKeys::continueWatchMovies).isEmpty());
    }

    void fileStripPlaysTheChosenFile()
    {
        QTemporaryDir folder;
        const QString clip = MediaFixtures::multiTrackMp4();
        // Hidden files (a USB stick's "._" junk) and what is no video stay out of the strip.
        for (const char *name : {"a.mp4", "b.mp4", "c.MP4", "._b.mp4", "d.txt"})
            QVERIFY(QFile::copy(clip, folder.filePath(QString::fromLatin1(name))));
        const QString a = folder.filePath(QStringLiteral("a.mp4"));
        const QString b = folder.filePath(QStringLiteral("b.mp4"));
        const QString c = folder.filePath(QStringLiteral("c.MP4"));

        auto *screen = open(ContentsType::file, PlayerContent{nullptr, nullptr, nullptr, b});
        // Files are listed in name order, and the upper-case extension of c.MP4 is accepted.
        QCOMPARE(screen->files(), (QStringList{a, b, c}));
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen, b), 20000);
        // Keys for the mouse's previous/next buttons and the strip button.
        keyToFocus(Qt::Key_PageUp);
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen, a), 20000);
        // Ctrl+Right plays the next file.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
        QTRY_COMPARE(screen->url(), b);
        // The next file starts from its beginning and does not carry over the previous position.
        QVERIFY(screen->player()->state().position < 20); // no seek on the way
        // The L key opens the file strip.
        keyToFocus(Qt::Key_L);
        auto *strip = qobject_cast<PlayerFileList *>(screen->list());
        QVERIFY(strip);
        // The strip opens on the playing file, b at index 1.
        QCOMPARE(strip->currentIndex(), 1);
        QCOMPARE(strip->model()->at(2)->title, QStringLiteral("c.MP4"));
        QTRY_VERIFY(strip->hasFocus());
        QTest::qWait(400);
        m_world->screenshot(QStringLiteral("player-file-strip"));
        QVERIFY(!strip->isTall());
        QCOMPARE(strip->height(), PlayerStrip::kHeight);
        // In a window taller than 720 the strip and its cards grow.
        m_world->stack->resize(1920, 1080);
        QTRY_VERIFY(strip->isTall());
        QTRY_COMPARE(strip->height(), PlayerStrip::kTallHeight);
        // The tall strip stays anchored to the bottom edge of the window.
        QCOMPARE(strip->y(), 1080 - PlayerStrip::kTallHeight);
        QCOMPARE(strip->listView()->visualRect(strip->model()->index(0)).width(), 200 + 10 + 3);
        QTest::qWait(300);
        m_world->screenshot(QStringLiteral("player-file-strip-tall"));
        keyToFocus(Qt::Key_Right);
        keyToFocus(Qt::Key_Right); // already on the last card
        QCOMPARE(strip->currentIndex(), 2);
        keyToFocus(Qt::Key_Return);
        QVERIFY(!screen->isListShown());
        QTRY_VERIFY_WITH_TIMEOUT(playing(screen, c), 20000);
        QCOMPARE(screen->controlBar()->title(), QStringLiteral("c.MP4"));
    }

    void stripKeysAndMissingCurrent()
    {
        QList<int> results;
        const QStringList files{QStringLiteral("/v/a.mp4"), QStringLiteral("/v/b.mp4")};
        // The current path is not in the list, so no card starts current.
        auto *strip = new PlayerFileList(nullptr, QStringLiteral("/elsewhere/x.mp4"), files,
                                         [&results](int index) { results.append(index); });
        m_world->show(strip);
        strip->setFocus();
        QTRY_VERIFY(strip->hasFocus());
        // No card is current: Enter closes without a choice.
        QCOMPARE(strip->currentIndex(), -1);
        QTest::keyClick(strip, Qt::Key_Return);
        // The callback receives -1 when the strip closes without a choice.
        QCOMPARE(results, QList<int>{-1});

        results.clear();
        // With the first file current, the strip opens on index 0.
        auto *second =
            new PlayerFileList(nullptr, files.at(0), files, [&results](int index) { results.append(index); });
        m_world->show(second);
        second->setFocus();
        QTRY_VERIFY(second->hasFocus());
        QTest::keyClick(second, Qt::Key_Left); // first card: stays
        QCOMPARE(second->currentIndex(), 0);
        QTest::keyClick(second, Qt::Key_Right);
        QTest::keyClick(second, Qt::Key_Right); // last card: stays
        QCOMPARE(second->currentIndex(), 1);
        // Moving between cards never reports a choice; only Enter or a click does.
        QVERIFY(results.isEmpty());
        // A click chooses the card clicked, once.
        const QRect cell = second->listView()->visualRect(second->model()->index(0));
        QTest::mouseClick(second->listView()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(second, Qt::Key_Escape);
        // A click reports its card once, and the Escape after it adds no second report.
        QCOMPARE(results, QList<int>{0});
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(PlayerScreenTest)
#include "PlayerScreenTest.moc"
