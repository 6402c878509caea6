#include "support/TestEnv.h"
#include "support/XServer.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The real program on a private X display against tavrel-demo on 127.0.0.1, driven by keys:
// Home -> Movies -> a poster -> its detail page with the demo's cast; then the grid's Search:
// a typed title -> its detail page -> a cast member -> Find Movie -> the search results.
class E2eDetailTest final : public QObject {
    Q_OBJECT

    XServer m_x;
    QTemporaryDir m_demoData;
    QTemporaryDir m_home;
    QProcess m_demo;
    QProcess m_program;
    QString m_output;

    bool waitFor(const QString &line, int timeoutMs)
    {
        return QTest::qWaitFor(
            [&] {
                m_program.waitForReadyRead(20);
                m_output += QString::fromUtf8(m_program.readAllStandardOutput());
                return m_output.contains(line + QLatin1Char('\n'));
            },
            timeoutMs);
    }

    QString send(const QString &command)
    {
        m_output.clear();
        m_program.write((command + QLatin1Char('\n')).toUtf8());
        waitFor(QStringLiteral("done ") + command.section(QLatin1Char(' '), 0, 0), 20000);
        return m_output;
    }

    void key(const QString &name)
    {
        send(QStringLiteral("key ") + name);
        QTest::qWait(120); // the focus follows a selection 50 ms later
    }

    // A report ("detail" or "search") as its fields.
    QHash<QString, QString> report(const QString &what)
    {
        const QString out = send(what);
        const auto m =
            QRegularExpression(QStringLiteral("^%1 (.*)$").arg(what), QRegularExpression::MultilineOption).match(out);
        QHash<QString, QString> values;
        for (const QString &pair : m.hasMatch() ? m.captured(1).split(QLatin1Char('|')) : QStringList())
            values.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        return values;
    }

    bool waitReport(const QString &what, const std::function<bool(const QHash<QString, QString> &)> &test)
    {
        return QTest::qWaitFor(
            [&] {
                QTest::qWait(150);
                return test(report(what));
            },
            30000);
    }

    static QString shot(const QString &name) { return QDir(TAVREL_E2E_SHOTS).filePath(name + ".png"); }
    void takeShot(const QString &name)
    {
        QTest::qWait(800); // pictures arrive
        send("shot " + shot(name));
        QVERIFY2(!QImage(shot(name)).isNull(), qPrintable(shot(name)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_x.start(), "Xvfb did not start");
        QVERIFY(m_demoData.isValid() && m_home.isValid());
        QVERIFY(QDir().mkpath(TAVREL_E2E_SHOTS));
        QVERIFY2(!TestEnv::executable("tavrel-e2e").isEmpty(), "tavrel-e2e not built");
        m_demo.start(TestEnv::executable("tavrel-demo"),
                     {"--port", QString::number(TAVREL_E2E_DETAIL_PORT), "--data", m_demoData.path(), "--media",
                      m_demoData.filePath("media"), "--no-prepare"});
        QVERIFY(m_demo.waitForStarted());
        QVERIFY(QTest::qWaitFor(
            [&] {
                m_demo.waitForReadyRead(20);
                return m_demo.readAllStandardOutput().contains("listening");
            },
            20000));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CACHE_HOME");
        env.remove("XDG_CONFIG_HOME");
        env.insert("DISPLAY", m_x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TAVREL_E2E_ENV", TAVREL_E2E_DETAIL_ENV);
        m_program.setProcessEnvironment(env);
        m_program.start(TestEnv::executable("tavrel-e2e"), {});
        QVERIFY(m_program.waitForStarted());
        QVERIFY2(waitFor("screen homeScreen", 60000), qPrintable(m_output));
    }

    void cleanupTestCase()
    {
        for (QProcess *process : {&m_program, &m_demo}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(10000);
            }
        }
    }

    void posterOpensItsDetailPageWithTheCast()
    {
        send("click homeTile1"); // Movies
        QVERIFY2(waitFor("screen contentsScreen", 10000), qPrintable(m_output));
        QTest::qWait(1500); // the grid's first layout and its focus
        // The category column: "continue-watching", then "all"; Right goes to its first poster.
        key("Down");
        key("Down");
        key("Right");
        key("Return");
        QVERIFY2(waitFor("screen contentDetailScreen", 10000), qPrintable(m_output));
        QVERIFY(waitReport("detail", [](const auto &v) { return v.value("loading") == "0"; }));
        const auto page = report("detail");
        QVERIFY2(!page.value("title").isEmpty(), qPrintable(m_output));
        // Every movie of the demo has three cast members on its TMDB stand-in.
        QCOMPARE(page.value("cast").split(',').size(), 3);
        takeShot("detail-from-grid");
        key("Escape");
        QVERIFY2(waitFor("screen contentsScreen", 10000), qPrintable(m_output));
    }

    void searchCastAndFindMovie()
    {
        send("click headerSearch");
        QVERIFY2(waitFor("screen searchScreen", 10000), qPrintable(m_output));
        QTest::qWait(300);
        send("type lantern");
        QVERIFY(waitReport("search", [](const auto &v) { return v.value("movies").contains("The Lantern Keeper"); }));
        takeShot("search-typed");
        key("Down"); // nothing selected yet: the channel row
        key("Down"); // the movie row
        key("Return");
        QVERIFY2(waitFor("screen contentDetailScreen", 10000), qPrintable(m_output));
        QVERIFY(waitReport("detail", [](const auto &v) { return v.value("loading") == "0"; }));
        const auto page = report("detail");
        QCOMPARE(page.value("title"), QStringLiteral("The Lantern Keeper"));
        QCOMPARE(page.value("cast"), QStringLiteral("Mara Ellison,Tobias Wren,Hollis Grant"));

        key("Down"); // into the cast row, on its first member
        takeShot("detail-cast-selected");
        key("Return");
        QVERIFY2(waitFor("screen castMoviesScreen", 10000), qPrintable(m_output));
        QTest::qWait(1500);
        takeShot("cast-movies");
        key("Return"); // Find Movie on the first of them
        QVERIFY2(waitFor("screen searchScreen", 10000), qPrintable(m_output));
        QVERIFY(waitReport("search", [](const auto &v) {
            return !v.value("text").isEmpty() && v.value("movies").split(',').contains(v.value("text"));
        }));
        takeShot("search-from-cast");
        key("Escape");
        QVERIFY2(waitFor("screen castMoviesScreen", 10000), qPrintable(m_output));
    }
};

QTEST_MAIN(E2eDetailTest)
#include "E2eDetailTest.moc"
