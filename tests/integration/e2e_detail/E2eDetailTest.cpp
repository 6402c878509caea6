#include "support/E2eSession.h"

#include <QtTest>

// Movies as a person reaches them on a desktop, with real key presses only, against tavrel-demo
// and its TMDB stand-in: Home -> Movies -> a poster -> its detail page with the demo's cast; the
// grid's Search: a typed title -> its detail page -> a cast member -> Find Movie -> the results.
class E2eDetailTest final : public QObject {
    Q_OBJECT

    E2eSession m_session;

    using Report = QHash<QString, QString>;
    void press(const QString &key, int settleMs = 250)
    {
        m_session.pressKey(key);
        QTest::qWait(settleMs); // the focus follows a selection 50 ms later
    }
    bool waitDetail(const std::function<bool(const Report &)> &test)
    {
        return m_session.waitReport(QStringLiteral("detail"), test, 30000);
    }
    bool waitSearch(const std::function<bool(const Report &)> &test)
    {
        return m_session.waitReport(QStringLiteral("search"), test, 30000);
    }
    void takeShot(const QString &name)
    {
        QTest::qWait(800); // pictures arrive
        QVERIFY2(!m_session.shot(name).isEmpty(), qPrintable(name));
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_session.start(e2eTestOptions(), &error), qPrintable(error));
        QVERIFY(m_session.waitReport(
            "window", [](const Report &w) { return w.value("active") == "1"; }, 20000));
    }

    void posterOpensItsDetailPageWithTheCast()
    {
        // Home: the first arrow selects Live, Right moves to Movies, Enter opens them.
        press("Down");
        press("Right");
        press("Return");
        QVERIFY2(m_session.waitFor("screen contentsScreen", 10000), qPrintable(m_session.output()));
        QTest::qWait(1500); // the grid's first layout and its focus
        // The category column: "continue-watching", then "all"; Right goes to its first poster.
        press("Down");
        press("Down");
        press("Right");
        press("Return");
        QVERIFY2(m_session.waitFor("screen contentDetailScreen", 10000), qPrintable(m_session.output()));
        QVERIFY(waitDetail([](const Report &v) { return v.value("loading") == "0"; }));
        const Report page = m_session.report("detail");
        QVERIFY2(!page.value("title").isEmpty(), qPrintable(m_session.output()));
        // Every movie of the demo has three cast members on its TMDB stand-in.
        QCOMPARE(page.value("cast").split(',').size(), 3);
        takeShot("detail-from-grid");
        press("Escape");
        QVERIFY2(m_session.waitFor("screen contentsScreen", 10000), qPrintable(m_session.output()));
    }

    void searchCastAndFindMovie()
    {
        m_session.send("click headerSearch");
        QVERIFY2(m_session.waitFor("screen searchScreen", 10000), qPrintable(m_session.output()));
        QTest::qWait(300); // the search field takes the focus after the first frame
        for (const QChar letter : QStringLiteral("lantern"))
            press(QString(letter), 80);
        QVERIFY(waitSearch([](const Report &v) { return v.value("movies").contains("The_Lantern_Keeper"); }));
        QCOMPARE(m_session.report("search").value("text"), QStringLiteral("lantern"));
        takeShot("search-typed");
        press("Down"); // nothing selected yet: the channel row
        press("Down"); // the movie row
        press("Return");
        QVERIFY2(m_session.waitFor("screen contentDetailScreen", 10000), qPrintable(m_session.output()));
        QVERIFY(waitDetail([](const Report &v) { return v.value("loading") == "0"; }));
        const Report page = m_session.report("detail");
        QCOMPARE(page.value("title"), QStringLiteral("The_Lantern_Keeper"));
        QCOMPARE(page.value("cast"), QStringLiteral("Mara_Ellison,Tobias_Wren,Hollis_Grant"));

        press("Down"); // into the cast row, on its first member
        press("Right");
        QVERIFY(waitDetail([](const Report &v) { return v.value("selectedCast") == "1"; }));
        takeShot("detail-cast-selected");
        press("Return");
        QVERIFY2(m_session.waitFor("screen castMoviesScreen", 10000), qPrintable(m_session.output()));
        QTest::qWait(1500);
        takeShot("cast-movies");
        press("Return"); // Find Movie on the first of them
        QVERIFY2(m_session.waitFor("screen searchScreen", 10000), qPrintable(m_session.output()));
        QVERIFY(waitSearch([](const Report &v) {
            return !v.value("text").isEmpty() && v.value("movies").split(',').contains(v.value("text"));
        }));
        takeShot("search-from-cast");
        press("Escape");
        QVERIFY2(m_session.waitFor("screen castMoviesScreen", 10000), qPrintable(m_session.output()));
    }
};

QTEST_MAIN(E2eDetailTest)
#include "E2eDetailTest.moc"
