/*
 * Checks VideoView against a real VideoPlayer with null audio. Frames reach the view in both the
 * in-memory and OpenGL drawing modes, are stretched to the view and keep their colour order. A
 * controls overlay follows the view's size, subtitle styles become libmpv properties, full screen
 * uses either the window or custom handlers, and the view keeps painting after its player is
 * disposed. The drawing mode is a static switch set per data row before the view is built and
 * reset in cleanup.
 */
#include "player/VideoView.h"
#include "player/VideoPlayer.h"
#include "support/MediaFixtures.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <clocale>
#include <memory>

namespace {

// What libmpv really has in force, read back through the player.
QString mpvProperty(VideoPlayer &player, const char *name)
{
    // Values come back as libmpv's own text, such as "no" or "#FFFF0000".
    return player.propertyText(QString::fromLatin1(name));
}

// Share of pixels in the column range that are clearly not black.
double litShare(const QImage &image, int fromX, int toX)
{
    // Every other row is sampled to halve the work. The column range includes fromX and excludes
    // toX.
    int lit = 0, total = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = fromX; x < toX; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A pixel counts as lit when its three channels sum to more than 60 out of 765.
            lit += (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) > 60;
            ++total;
        }
    }
    // An empty range yields 0 instead of dividing by zero.
    return total ? double(lit) / total : 0;
}

// A short clip of plain red, made once: a picture whose colours show a channel order mistake.
QString redClip()
{
    // The static lambda runs once per process. A clip already on disk from an earlier run is
    // reused, and a failed ffmpeg run caches an empty path that callers check.
    static const QString path = [] {
        const QString file = MediaFixtures::folder() + QStringLiteral("/red.mkv");
        if (QFileInfo::exists(file))
            return file;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:size=160x120:rate=25:duration=3", "-c:v",
                      "mpeg4", "-q:v", "2", "-pix_fmt", "yuv420p", file});
        // ffmpeg gets up to 60 s, and both a timeout and a non-zero exit give an empty path.
        return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? file : QString();
    }();
    return path;
}

// Both rendering data functions share these two rows: true forces in-memory drawing, false forces
// OpenGL.
void addRenderingRows()
{
    QTest::addColumn<bool>("software");
    QTest::newRow("in memory") << true;
    QTest::newRow("opengl") << false;
}

std::unique_ptr<VideoPlayer> renderingPlayer()
{
    VideoPlayer::Config config;
    // The null audio output lets playback run without a sound device.
    config.audioOutput = QStringLiteral("null");
    return std::make_unique<VideoPlayer>(config);
}

} // namespace

class VideoViewTest final : public QObject {
    Q_OBJECT

private slots:
    // An empty path means ffmpeg could not build the media, so the whole test case stops before
    // any test runs.
    void initTestCase() { QVERIFY2(!MediaFixtures::multiTrackMkv().isEmpty(), "ffmpeg could not make the test media"); }

    // nullopt removes the forced mode so one row's choice does not leak into the next test.
    void cleanup() { VideoView::setSoftwareRendering(std::nullopt); }

    // Both ways of drawing: in memory (where OpenGL is software, as on this virtual display) and
    // with OpenGL.
    void rendersRealFramesStretchedToTheView_data() { addRenderingRows(); }
    void rendersRealFramesStretchedToTheView()
    {
        QFETCH(bool, software);
        VideoView::setSoftwareRendering(software);
        auto player = renderingPlayer();
        // Much wider than the 4:3 picture: a stretched picture reaches both side edges.
        VideoView view(player.get());
        // The forced mode was set before the view was constructed, and the view must report the
        // same mode.
        QCOMPARE(view.drawsInMemory(), software);
        // 480x120 is 4:1 against the 4:3 picture, so only a stretched picture lights both side
        // strips.
        view.resize(480, 120);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        player->open({MediaFixtures::multiTrackMkv()});
        QTRY_VERIFY_WITH_TIMEOUT(view.renderedFrames() >= 5, 15000);

        const QImage frame = view.grabFrame();
        QVERIFY(!frame.isNull());
        // Each edge strip is a twentieth of the width, 24 pixels for 480.
        const int edge = frame.width() / 20;
        QVERIFY2(litShare(frame, 0, frame.width()) > 0.5, "the picture is mostly black");
        QVERIFY2(litShare(frame, 0, edge) > 0.3, "left edge is black: picture not stretched");
        QVERIFY2(litShare(frame, frame.width() - edge, frame.width()) > 0.3, "right edge is black");
    }

    void coloursKeepTheirPlace_data() { addRenderingRows(); }
    void coloursKeepTheirPlace()
    {
        QFETCH(bool, software);
        VideoView::setSoftwareRendering(software);
        const QString clip = redClip();
        QVERIFY2(!clip.isEmpty(), "ffmpeg could not make the red clip");
        auto player = renderingPlayer();
        VideoView view(player.get());
        view.resize(320, 180);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        player->open({clip});
        QTRY_VERIFY_WITH_TIMEOUT(view.renderedFrames() >= 3, 15000);
        const QRgb centre = view.grabFrame().pixel(view.width() / 2, view.height() / 2);
        // Red must dominate while green and blue stay low, so a frame with swapped red and blue
        // channels fails here.
        QVERIFY2(qRed(centre) > 180 && qGreen(centre) < 80 && qBlue(centre) < 80,
                 qPrintable(QStringLiteral("centre pixel %1").arg(centre, 8, 16)));
        // What reaches the window is the same picture.
        const QRgb shown = view.grab().toImage().pixel(view.width() / 2, view.height() / 2);
        // The check is repeated on the widget's grab, which goes through the normal paint path
        // instead of the view's own frame copy.
        QVERIFY2(qRed(shown) > 180 && qBlue(shown) < 80, qPrintable(QStringLiteral("shown %1").arg(shown, 8, 16)));
    }

    void controlsCoverTheView()
    {
        auto player = renderingPlayer();
        VideoView view(player.get());
        auto *controls = new QWidget;
        // After setControls the view is the overlay's parent, so Qt deletes the overlay with the
        // view.
        view.setControls(controls);
        view.resize(320, 180);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(controls->parentWidget(), &view);
        QCOMPARE(controls->geometry(), view.rect());
        view.resize(400, 300);
        // The overlay follows a resize at once, without waiting on the event loop.
        QCOMPARE(controls->geometry(), QRect(0, 0, 400, 300));
        QVERIFY(controls->isVisible());
    }

    void subtitleStyleMapsToPlayerOptions()
    {
        auto player = renderingPlayer();
        VideoView view(player.get());
        // Stretching and bilinear scaling are in force as soon as the view exists; the subtitle
        // margins arrive later, hence the polling compares.
        QCOMPARE(mpvProperty(*player, "keepaspect"), QStringLiteral("no"));
        QCOMPARE(mpvProperty(*player, "scale"), QStringLiteral("bilinear"));
        QTRY_COMPARE(mpvProperty(*player, "sub-margin-x"), QStringLiteral("16"));
        QTRY_COMPARE(mpvProperty(*player, "sub-margin-y"), QStringLiteral("24"));

        SubtitleStyle style;
        style.enabled = false;
        style.size = 52.5;
        style.color = QColor::fromRgba(4294901760u); // opaque red
        style.background = QColor::fromRgba(0x80102030u);
        // The player sets properties without waiting for libmpv: read them back once they land.
        view.setSubtitleStyle(style);
        QTRY_COMPARE(mpvProperty(*player, "sub-visibility"), QStringLiteral("no"));
        QTRY_COMPARE(mpvProperty(*player, "sub-font-size").toDouble(), 52.5);
        // libmpv prints colours as #AARRGGBB; toUpper removes any difference in letter case.
        QTRY_COMPARE(mpvProperty(*player, "sub-color").toUpper(), QStringLiteral("#FFFF0000"));
        QTRY_COMPARE(mpvProperty(*player, "sub-back-color").toUpper(), QStringLiteral("#80102030"));
        style.enabled = true;
        view.setSubtitleStyle(style);
        QTRY_COMPARE(mpvProperty(*player, "sub-visibility"), QStringLiteral("yes"));
    }

    void fullScreenSwitchesTheWindow()
    {
        auto player = renderingPlayer();
        QWidget window;
        auto *view = new VideoView(player.get(), &window);
        window.resize(320, 180);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->toggleFullScreen();
        QTRY_VERIFY(window.isFullScreen());
        QVERIFY(view->isFullScreenActive());
        view->toggleFullScreen();
        QTRY_VERIFY(!window.isFullScreen());

        // The shell can route the switch through its own window layer.
        bool full = false;
        // The three handlers enter, leave and report full screen. Once they are set,
        // enterFullScreen and exitFullScreen call them and leave the window alone.
        view->setFullScreenHandlers([&] { full = true; }, [&] { full = false; }, [&] { return full; });
        view->enterFullScreen();
        QVERIFY(full);
        QVERIFY(!window.isFullScreen());
        view->exitFullScreen();
        QVERIFY(!full);
    }

    void disposingThePlayerUnderAShownView_data() { addRenderingRows(); }
    void disposingThePlayerUnderAShownView()
    {
        QFETCH(bool, software);
        VideoView::setSoftwareRendering(software);
        auto player = renderingPlayer();
        VideoView view(player.get());
        view.resize(320, 180);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        player->open({MediaFixtures::multiTrackMkv()});
        QTRY_VERIFY_WITH_TIMEOUT(view.renderedFrames() >= 1, 15000);
        // dispose runs while the view is still on screen and has already drawn frames.
        player->dispose();
        // The view keeps painting (black) without its player.
        view.update();
        QTest::qWait(100);
        const QImage frame = view.grabFrame();
        QVERIFY(!frame.isNull());
        // After the player object itself is destroyed, the view must still be able to repaint.
        player.reset();
        view.update();
        QTest::qWait(50);
    }
};

// A custom main replaces QTEST_MAIN so the locale can be set after QApplication, whose
// construction may apply the environment's locale. libmpv needs the C numeric locale.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    VideoViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "VideoViewTest.moc"
