/*
 * Builds the Debian package with cpack from the build folder and checks it from outside. It checks
 * that every Depends clause names a package this system has installed. It unpacks the package into
 * a scratch root and checks that the files are present, that the command-line tool answers, and
 * that the program, started on a private X server against the demo provider, reaches its home
 * screen. initTestCase must run first, because it fills m_package, which both tests read. m_dir
 * lives for the whole run and holds the package and the scratch root. runTool runs every external
 * tool to its end, and on failure it appends the tool's error output so a failing check shows the
 * tool's own reason.
 */
#include "support/TestEnv.h"
#include "support/XServer.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs a program to its end; its standard output (empty when it failed).
QString runTool(const QString &program, const QStringList &args, const QString &folder = QString(),
                int *exitCode = nullptr)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, args);
    // Waits up to five minutes, since a package build or a screen grab can be slow.
    process.waitForFinished(300000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // A tool that failed says why on its error output: keep that in what the test shows.
    if (exitCode && *exitCode != 0)
        return out + QString::fromUtf8(process.readAllStandardError());
    return out;
}
} // namespace

class PackageTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Full path of the one .deb built by initTestCase; empty until then.
    QString m_package;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        int code = -1;
        // cpack runs in the binary folder, where it finds its configuration, and writes into
        // m_dir/out instead of the build tree.
        const QString out = runTool(
            QStringLiteral("cpack"),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), m_dir.filePath(QStringLiteral("out"))},
            TestEnv::binDir(), &code);
        QVERIFY2(code == 0, qPrintable(out));
        const QStringList debs = QDir(m_dir.filePath(QStringLiteral("out"))).entryList({QStringLiteral("*.deb")});
        // Exactly one .deb, so the path chosen next is the only package and not a leftover.
        QCOMPARE(debs.size(), 1);
        m_package = m_dir.filePath(QStringLiteral("out/") + debs.first());
    }

    // Every package the .deb depends on is one this Debian system has (so apt can satisfy it),
    // and the shared libraries the program needs are among them.
    void dependenciesAreDeclaredAndAvailable()
    {
        const QString depends =
            runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, QStringLiteral("Depends")}).trimmed();
        QVERIFY2(!depends.isEmpty(), "no Depends field");
        for (const QString &needed : {QStringLiteral("libmpv"), QStringLiteral("libqt6widgets6"),
                                      QStringLiteral("libqt6network6"), QStringLiteral("qt6-qpa-plugins")})
            QVERIFY2(depends.contains(needed), qPrintable(depends));
        // Each comma-separated clause must be satisfiable; a clause such as "a | b" passes when
        // any one alternative is installed.
        for (const QString &clause : depends.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool any = false;
            for (const QString &alternative : clause.split(QLatin1Char('|'))) {
                // Keeps the first word only, dropping a version constraint: "libfoo (>= 1.0)"
                // becomes "libfoo".
                const QString name = alternative.trimmed().section(QLatin1Char(' '), 0, 0);
                const QString status =
                    runTool(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), name});
                any = any || status.contains(QStringLiteral("install ok installed"));
            }
            QVERIFY2(any, qPrintable(QStringLiteral("not available: ") + clause));
        }
    }

    // Unpacked into a scratch root, the program starts with its packaged settings, reaches the
    // home screen against the demo provider, and the command-line tool works.
    void installedProgramStartsToItsHomeScreen()
    {
        const QString root = m_dir.filePath(QStringLiteral("root"));
        int code = -1;
        // -x only extracts the files, without installing or running maintainer scripts, so nothing
        // outside root changes.
        runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_package, root}, QString(), &code);
        QCOMPARE(code, 0);
        for (const QString &file : {QStringLiteral("usr/bin/tavrel"), QStringLiteral("usr/bin/tavrel-cli"),
                                    QStringLiteral("usr/share/applications/tavrel.desktop"),
                                    QStringLiteral("usr/share/icons/hicolor/256x256/apps/tavrel.png")})
            QVERIFY2(QFileInfo::exists(QDir(root).filePath(file)), qPrintable(file));
        const QString alphabet = runTool(QDir(root).filePath(QStringLiteral("usr/bin/tavrel-cli")),
                                         {QStringLiteral("scramble"), QStringLiteral("alphabet")}, QString(), &code);
        QCOMPARE(code, 0);
        QVERIFY(!alphabet.trimmed().isEmpty());

        // The packaged settings name the demo provider on 127.0.0.1:8787.
        QTemporaryDir demoData, home;
        QProcess demo;
        // Merged channels, so the "listening" line is found whichever stream the demo prints it
        // on.
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(TestEnv::executable(QStringLiteral("tavrel-demo")),
                   {QStringLiteral("--port"), QStringLiteral("8787"), QStringLiteral("--data"), demoData.path(),
                    QStringLiteral("--media"), demoData.filePath(QStringLiteral("media")),
                    QStringLiteral("--no-prepare")});
        QByteArray demoOut;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         // Reads in 20 ms steps and keeps everything read so far, because the word
                         // can arrive split across two reads.
                         demo.waitForReadyRead(20);
                         demoOut += demo.readAll();
                         return demoOut.contains("listening");
                     },
                     30000),
                 demoOut.constData());

        XServer x;
        QVERIFY(x.start());
        QVERIFY(x.startWindowManager());
        // Puts the pointer on the last pixel of the 1920 x 1080 screen grabbed below, away from
        // the window's tiles.
        x.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1919"), QStringLiteral("1079")});
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An empty HOME with the XDG variables removed makes the default data, cache and config
        // paths fall under it, so only the packaged settings are read.
        env.insert(QStringLiteral("HOME"), home.path());
        for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.start(QDir(root).filePath(QStringLiteral("usr/bin/tavrel")), {});
        QVERIFY(program.waitForStarted());

        // Its window: titled, 1280 x 720.
        QString info;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         // Polls until a window titled "Tavrel" is mapped and 1280 wide; up to 60
                         // s.
                         info = x.run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), QStringLiteral("Tavrel")});
                         return info.contains(QStringLiteral("Width: 1280")) &&
                                info.contains(QStringLiteral("Map State: IsViewable"));
                     },
                     60000),
                 qPrintable(info));
        // Reads a labelled number from xwininfo's text, e.g. "Absolute upper-left X:  64" gives
        // 64; a missing label gives 0.
        const auto number = [&info](const QString &label) {
            const auto m = QRegularExpression(label + QStringLiteral(":\\s+(-?\\d+)")).match(info);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        };
        const QPoint origin(number(QStringLiteral("Absolute upper-left X")),
                            number(QStringLiteral("Absolute upper-left Y")));

        // The home screen follows the splash screen once the session has loaded the playlist:
        // its Live tile is a large dark-red block at the left of the tile row.
        const QString shot = QDir(TAVREL_PACKAGE_SHOTS).filePath(QStringLiteral("installed-home.png"));
        QDir().mkpath(TAVREL_PACKAGE_SHOTS);
        const auto liveTileShown = [&] {
            // Removing the old shot makes a failed grab load as a null image instead of passing on
            // a stale picture.
            QFile::remove(shot);
            runTool(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                     QStringLiteral("x11grab"), QStringLiteral("-video_size"), QStringLiteral("1920x1080"),
                     QStringLiteral("-i"), x.display(), QStringLiteral("-frames:v"), QStringLiteral("1"),
                     QStringLiteral("-y"), shot});
            const QImage image(shot);
            if (image.isNull())
                return false;
            // Spots are relative to the window, so with origin (320, 180) the first is read at
            // (520, 510).
            for (const QPoint &spot : {QPoint(200, 330), QPoint(330, 470), QPoint(150, 520)}) {
                const QColor c = image.pixelColor(origin + spot);
                // Dark red means red above 90, green below 40 and blue below 50: (140, 20, 30)
                // passes, (140, 60, 30) fails.
                if (!(c.red() > 90 && c.green() < 40 && c.blue() < 50))
                    return false;
            }
            return true;
        };
        QVERIFY2(QTest::qWaitFor(liveTileShown, 90000), qPrintable(shot));
        // Still running after reaching home, so it did not crash on the way.
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        program.waitForFinished(10000);
        demo.terminate();
        demo.waitForFinished(10000);
    }
};

QTEST_GUILESS_MAIN(PackageTest)
#include "PackageTest.moc"
