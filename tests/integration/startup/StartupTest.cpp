/*
 * Starts the built program as a separate process on a private X display with a fresh home folder.
 * It then reads the window's geometry with xwininfo and its size hints with xprop, and finally
 * checks that exactly one local data folder was created.
 */
#include "support/TestEnv.h"
#include "support/XServer.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Starts the real program on a private X display with an empty home folder and looks at the
// window it opens and the folders it creates.
class StartupTest final : public QObject {
    Q_OBJECT
private slots:
    void opensFixedCentredWindowAndCreatesLocalData()
    {
        XServer x;
        QVERIFY2(x.start(), "Xvfb did not start");
        QTemporaryDir home;
        QVERIFY(home.isValid());

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        // Without the XDG variables, the program's data folders follow HOME and land in the
        // temporary home.
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CACHE_HOME");
        env.remove("XDG_CONFIG_HOME");
        env.insert("DISPLAY", x.display());
        // Forces the X platform plugin, so the window opens on the private display.
        env.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(env);
        const QString exe = TestEnv::executable("tavrel");
        QVERIFY2(!exe.isEmpty(), "tavrel not built");
        program.start(exe, {});
        QVERIFY(program.waitForStarted());

        QString info;
        // Polls for up to 60 s, since the window exists only once the program has finished
        // starting.
        QTRY_VERIFY_WITH_TIMEOUT(
            (info = x.run("xwininfo", {"-name", "Tavrel"})).contains("Absolute upper-left X"), 60000);

        // Reads a numeric field such as "Width:    1280" from the xwininfo text; a missing field
        // gives -1, so the comparison fails and shows that value.
        auto field = [&info](const QString &name) {
            const auto m = QRegularExpression(QRegularExpression::escape(name) + R"(:\s+(-?\d+))").match(info);
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        };
        QCOMPARE(field("Width"), 1280);
        QCOMPARE(field("Height"), 720);
        // No window manager runs on the private display, so the position is the program's own.
        QCOMPARE(field("Absolute upper-left X"), (1920 - 1280) / 2);
        QCOMPARE(field("Absolute upper-left Y"), (1080 - 720) / 2);

        const QString hints = x.run("xprop", {"-name", "Tavrel", "WM_NORMAL_HINTS"});
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QVERIFY2(hints.contains("minimum size: 1280 by 720"), qPrintable(hints));
        QVERIFY2(hints.contains("maximum size: 1280 by 720"), qPrintable(hints));

        QStringList found;
        // Searches every subfolder, hidden ones included, because .local is hidden.
        QDirIterator it(home.path(), {"localData"}, QDir::Dirs | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().endsWith("/.local/share/tavrel/localData")
                     || found.first().endsWith("/.local/share/Tavrel/localData"),
                 qPrintable(found.first()));

        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "StartupTest.moc"
