#include "support/E2eSession.h"

#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

// Settings -> Change Playlist -> a new Xtream Codes account whose password holds "&", "#", "%"
// and a space, typed and sent with real key presses only; then the account is connected from the
// playlist screen and its movie catalogue loads from the demo provider; at last a movie category
// whose id holds a comma is hidden in the settings and is gone from Movies.
class E2ePlaylistKeysTest final : public QObject {
    Q_OBJECT

    E2eSession m_session;

    void press(const QString &key, int times = 1, int settleMs = 250)
    {
        for (int i = 0; i < times; ++i) {
            m_session.pressKey(key);
            QTest::qWait(settleMs);
        }
    }
    bool onTop(const QString &screen, int timeoutMs = 15000)
    {
        return QTest::qWaitFor(
            [&] { return m_session.send(QStringLiteral("top")).contains(QStringLiteral("top ") + screen + "\n"); },
            timeoutMs);
    }
    // The "playlists" report: the selected id, then ID=TITLE pairs.
    QString playlists() { return m_session.send(QStringLiteral("playlists")); }
    QStringList categories()
    {
        const QString out = m_session.send(QStringLiteral("categories"));
        const auto m = QRegularExpression(QStringLiteral("(?:^|\n)categories ([^\n]*)\n")).match(out);
        return m.hasMatch() ? m.captured(1).split(QLatin1Char('|'), Qt::SkipEmptyParts) : QStringList();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_session.start(e2eTestOptions(), &error), qPrintable(error));
        QVERIFY2(m_session.waitReport(
                     QStringLiteral("window"),
                     [](const QHash<QString, QString> &w) { return w.value("active") == "1"; }, 20000),
                 qPrintable(m_session.output()));
    }

    void addAndConnectAnAccountByKeys()
    {
        const QString password = QStringLiteral("p&ss #1%");
        // Home: the first arrow selects Live; three more reach Settings.
        press("Right");
        press("Right", 3);
        press("Return");
        QVERIFY2(onTop("settingScreen"), qPrintable(m_session.output()));
        // Settings: the first arrow selects Parental Control, the next Change Playlist.
        press("Right", 2);
        press("Return");
        QVERIFY2(onTop("playlistScreen"), qPrintable(m_session.output()));
        // The demo's three playlists, then the add tile.
        press("Right", 4);
        press("Return");
        QVERIFY2(onTop("editPlaylistScreen"), qPrintable(m_session.output()));

        // The form opens on the M3U tab: Right chooses Xtream Codes, Tab walks the fields.
        QTest::qWait(300);
        press("Right");
        press("Tab");
        m_session.typeText(QStringLiteral("Keys account"));
        press("Tab");
        m_session.typeText(QStringLiteral("http://127.0.0.1:%1").arg(TAVREL_E2E_TEST_PORT));
        press("Tab");
        m_session.typeText(QStringLiteral("keys"));
        press("Tab");
        m_session.typeText(password);
        QTest::qWait(300);
        m_session.shot(QStringLiteral("xtream-form-filled"));
        // Enter in the last field sends; the demo playlist was in use, so the program starts over.
        press("Return");
        QVERIFY2(m_session.waitFor(QStringLiteral("screen splashScreen"), 20000), qPrintable(m_session.output()));
        QVERIFY2(m_session.waitFor(QStringLiteral("screen homeScreen"), 60000), qPrintable(m_session.output()));
        QString listed = playlists();
        const auto added = QRegularExpression(QStringLiteral("\\|([0-9]+)=Keys account ")).match(listed);
        QVERIFY2(added.hasMatch(), qPrintable(listed));
        const QString id = added.captured(1);

        // Home -> Change Playlist by Tab, the new tile, its action dialog, Connect.
        QTest::qWait(500);
        press("Tab");    // selects Live
        press("Tab", 4); // Movies, Account, Series, Change Playlist
        press("Return");
        QVERIFY2(onTop("playlistScreen"), qPrintable(m_session.output()));
        press("Right", 4);
        QTest::qWait(300);
        m_session.shot(QStringLiteral("playlists-with-masked-password"));
        press("Return");
        press("Return", 1, 500); // Connect, the dialog's first choice
        QVERIFY2(m_session.waitFor(QStringLiteral("screen homeScreen"), 40000), qPrintable(m_session.output()));
        QTRY_VERIFY_WITH_TIMEOUT(playlists().contains(QStringLiteral("playlists selected=") + id + " "), 10000);
        // An Xtream account, not an M3U playlist: the login with the encoded password worked.
        listed = playlists();
        QVERIFY2(listed.contains(QStringLiteral(" m3u=0\n")), qPrintable(listed));

        // Back home the keyboard is still on Change Playlist: Left to Account, Up to Movies, and
        // the account's movie catalogue from the demo.
        QTest::qWait(500);
        press("Left");
        press("Up");
        press("Return");
        QVERIFY2(onTop("contentsScreen"), qPrintable(m_session.output()));
        QStringList rows;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         rows = categories();
                         return rows.size() > 2;
                     },
                     60000),
                 qPrintable(m_session.send(QStringLiteral("categories"))));
        m_session.shot(QStringLiteral("movies-of-the-new-account"));
        // The demo's "Shorts, Classics" category has the id "17,shorts": a comma inside an id.
        const QString shorts = QStringLiteral("Shorts, Classics=");
        const auto isShorts = [&](const QString &row) { return row.startsWith(shorts); };
        QVERIFY2(std::any_of(rows.cbegin(), rows.cend(), isShorts), qPrintable(rows.join(u'|')));

        // Home (still on Movies) -> Right, Right: Settings. The first arrow there selects Parental
        // Control; six reach "Hide Vod Categories".
        press("Escape", 1, 500);
        QVERIFY2(onTop("homeScreen"), qPrintable(m_session.output()));
        press("Right", 2);
        press("Return");
        QVERIFY2(onTop("settingScreen"), qPrintable(m_session.output()));
        press("Right", 6);
        press("Return", 1, 500);
        // The dialog opens on its first row: Action, Comedy, Drama, Sci-Fi, Family, Documentary,
        // then "Shorts, Classics". Space ticks it, Right reaches OK, Enter stores the choice.
        press("Down", 6);
        press("space");
        QTest::qWait(300);
        m_session.shot(QStringLiteral("hide-shorts-ticked"));
        press("Right");
        press("Return", 1, 500);
        press("Escape", 1, 500);
        QVERIFY2(onTop("homeScreen"), qPrintable(m_session.output()));

        // Settings -> Left, Left: Movies again, without the hidden category; the others stay.
        press("Left", 2);
        press("Return");
        QVERIFY2(onTop("contentsScreen"), qPrintable(m_session.output()));
        QStringList after;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         after = categories();
                         return !after.isEmpty();
                     },
                     20000),
                 qPrintable(m_session.output()));
        QVERIFY2(std::none_of(after.cbegin(), after.cend(), isShorts), qPrintable(after.join(u'|')));
        // The other categories stay, in order (counts aside: "All" holds one movie less).
        const auto titles = [](QStringList list) {
            for (QString &row : list)
                row = row.section(u'=', 0, 0);
            return list;
        };
        QStringList expected = rows;
        expected.erase(std::remove_if(expected.begin(), expected.end(), isShorts), expected.end());
        QCOMPARE(titles(after), titles(expected));
        m_session.shot(QStringLiteral("movies-without-the-hidden-category"));
    }
};

QTEST_GUILESS_MAIN(E2ePlaylistKeysTest)
#include "E2ePlaylistKeysTest.moc"
