#include "support/TestEnv.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QtTest>

// Runs the preview program, which renders every shared piece and pop-up to PNG files in the
// build folder (shell-preview/), and checks each picture was drawn.
class PreviewTest final : public QObject {
    Q_OBJECT
private slots:
    void rendersEveryPiece()
    {
        const QString out = TestEnv::binDir() + QStringLiteral("/shell-preview");
        QDir(out).removeRecursively();
        QProcess preview;
        preview.start(TestEnv::executable(QStringLiteral("tavrel-preview")), {out});
        QVERIFY(preview.waitForFinished(120000));
        QCOMPARE(preview.exitCode(), 0);

        const QStringList names = {"background",       "loading",
                                   "normal_btn",       "icon_btn",
                                   "text_btn",         "check_item",
                                   "inputs",           "header_view",
                                   "text_pieces",      "content_default_image",
                                   "no_connect_view",  "playlist_no_content_view",
                                   "dialog_alert",     "dialog_yes_no",
                                   "dialog_toast",     "dialog_progressing",
                                   "dialog_lock_alert"};
        for (const QString &name : names) {
            const QImage image(out + QLatin1Char('/') + name + QStringLiteral(".png"));
            QVERIFY2(!image.isNull(), qPrintable(name));
            // A picture of one colour means nothing was drawn on the page.
            const QImage small = image.scaled(32, 32);
            bool varied = false;
            for (int y = 0; y < small.height() && !varied; ++y)
                for (int x = 0; x < small.width() && !varied; ++x)
                    varied = small.pixel(x, y) != small.pixel(0, 0);
            QVERIFY2(varied, qPrintable(name));
        }
        // Pop-ups are captured over the whole 1280 x 720 window.
        QCOMPARE(QImage(out + QStringLiteral("/dialog_yes_no.png")).size(), QSize(1280, 720));
    }
};

QTEST_GUILESS_MAIN(PreviewTest)
#include "PreviewTest.moc"
