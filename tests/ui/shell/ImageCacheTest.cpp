#include "views/images/ImageCache.h"
#include "support/LoopbackServer.h"
#include "views/images/NetworkImage.h"
#include "views/widgets/RowImages.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {
// A widget that counts its paints: the viewport of a row of cards.
class PaintCounter final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

std::string pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}
} // namespace

class ImageCacheTest final : public QObject {
    Q_OBJECT

    LoopbackServer m_server;
    std::atomic<int> m_posterHits{0};
    std::atomic<int> m_brokenHits{0};
    std::atomic<int> m_busy{0};
    std::atomic<int> m_peakBusy{0};
    std::mutex m_gateMutex;
    std::condition_variable m_gate;
    bool m_gateOpen = true;

    ImageCache::Config config(const QString &folder, int maxInFlight = 6)
    {
        ImageCache::Config c;
        c.diskFolder = folder;
        c.maxInFlight = maxInFlight;
        return c;
    }

private slots:
    void initTestCase()
    {
        const std::string poster = pngOf(QSize(400, 600), Qt::red);
        m_server.server().Get("/poster.png", [this, poster](const httplib::Request &, httplib::Response &res) {
            ++m_posterHits;
            // Poster hosts send a lifetime; the disk cache keeps the answer for it.
            res.set_header("Cache-Control", "max-age=86400");
            res.set_content(poster, "image/png");
        });
        m_server.server().Get("/broken.png", [this](const httplib::Request &, httplib::Response &res) {
            ++m_brokenHits;
            res.set_content("not an image", "image/png");
        });
        m_server.server().Get(R"(/slow/(\d+)\.png)", [this](const httplib::Request &, httplib::Response &res) {
            const int now = ++m_busy;
            int peak = m_peakBusy.load();
            while (now > peak && !m_peakBusy.compare_exchange_weak(peak, now)) {
            }
            {
                std::unique_lock<std::mutex> lock(m_gateMutex);
                m_gate.wait_for(lock, std::chrono::seconds(10), [this] { return m_gateOpen; });
            }
            --m_busy;
            res.set_content(pngOf(QSize(10, 10), Qt::blue), "image/png");
        });
        m_server.start();
    }

    void loadsScalesAndReusesTheDiskCache()
    {
        QTemporaryDir dir;
        const QUrl url(m_server.url(QStringLiteral("/poster.png")));
        QImage got;
        {
            ImageCache cache(config(dir.path()));
            cache.load(url, QSize(100, 100), nullptr, [&got](const QImage &image) { got = image; });
            QTRY_VERIFY(!got.isNull());
            // Scaled to cover 100 x 100 with the aspect kept, never to the full 400 x 600.
            QCOMPARE(got.size(), QSize(100, 150));
            QCOMPARE(got.pixelColor(50, 75), QColor(Qt::red));
            QCOMPARE(m_posterHits.load(), 1);
        }
        // A new cache over the same folder reads the stored answer instead of the server.
        ImageCache again(config(dir.path()));
        got = QImage();
        again.load(url, QSize(), nullptr, [&got](const QImage &image) { got = image; });
        QTRY_VERIFY(!got.isNull());
        QCOMPARE(got.size(), QSize(400, 600));
        QCOMPARE(m_posterHits.load(), 1);
    }

    void failuresGiveNullImageAndErrorPicture()
    {
        QTemporaryDir dir;
        ImageCache cache(config(dir.path()));
        const QStringList urls = {
            m_server.url(QStringLiteral("/missing.png")), m_server.url(QStringLiteral("/broken.png")),
            QStringLiteral("http://127.0.0.1:1/refused.png"), QStringLiteral("file:///etc/passwd"), QString()};
        for (const QString &u : urls) {
            NetworkImage view(nullptr, &cache);
            view.resize(120, 180);
            view.setErrorImage(QStringLiteral("default_bg.png"));
            view.setUrl(QUrl(u));
            QTRY_COMPARE_WITH_TIMEOUT(view.state(), NetworkImage::State::Failed, 5000);
            QVERIFY(view.image().isNull());
            // The error picture is drawn: the placeholder grey is on screen.
            const QImage shot = view.grab().toImage();
            QVERIFY2(shot.pixelColor(1, 1) == QColor(0xFF313131) || shot.pixelColor(60, 90) != QColor(Qt::black),
                     qPrintable(u));
        }
    }

    // A row's pictures: wanted when a card paints, asked for after that paint, kept at the card's
    // size, and the row painted again when one arrives. A picture that cannot be had leaves the card's stand-in as it is,
    // so it costs no paint (a row of cards whose posters all fail would otherwise repaint once
    // per card).
    void rowPicturesRepaintOnlyForAPicture()
    {
        QTemporaryDir dir;
        ImageCache cache(config(dir.path()));
        PaintCounter viewport;
        viewport.resize(200, 100);
        viewport.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewport));
        QTRY_VERIFY(viewport.paints > 0);
        RowImages images(&cache, &viewport);

        const QStringList failing = {m_server.url(QStringLiteral("/missing.png")),
                                     m_server.url(QStringLiteral("/broken.png")),
                                     QStringLiteral("http://127.0.0.1:1/refused.png")};
        viewport.paints = 0;
        m_brokenHits = 0;
        for (const QString &url : failing)
            QVERIFY(images.image(url, QSize(40, 60)).isNull());
        // Each is asked once: a second paint of the card while it loads starts nothing new.
        for (const QString &url : failing)
            QVERIFY(images.image(url, QSize(40, 60)).isNull());
        // Asked for once the paint is over, not within it.
        QCOMPARE(cache.inFlight() + cache.waiting(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_brokenHits.load(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(cache.inFlight() == 0 && cache.waiting() == 0, 5000);
        QTest::qWait(50);
        QCOMPARE(viewport.paints, 0);
        for (const QString &url : failing)
            QVERIFY(images.image(url, QSize(40, 60)).isNull());
        QTest::qWait(50);
        QCOMPARE(m_brokenHits.load(), 1);

        const QString poster = m_server.url(QStringLiteral("/poster.png"));
        QVERIFY(images.image(poster, QSize(40, 60)).isNull());
        QTRY_VERIFY(viewport.paints > 0);
        const QImage kept = images.image(poster, QSize(40, 60));
        QVERIFY(!kept.isNull());
        QCOMPARE(kept.pixelColor(10, 10), QColor(Qt::red));
        // Another row wanting a picture the cache holds decoded paints it at once.
        RowImages another(&cache, &viewport);
        QCOMPARE(another.image(poster, QSize(40, 60)).pixelColor(10, 10), QColor(Qt::red));
    }

    void boundedInFlightAndDroppedWithTheirView()
    {
        QTemporaryDir dir;
        ImageCache cache(config(dir.path(), 3));
        {
            std::lock_guard<std::mutex> lock(m_gateMutex);
            m_gateOpen = false;
        }
        m_peakBusy = 0;
        int delivered = 0;
        auto *owner = new QObject;
        QObject keeper;
        for (int i = 0; i < 8; ++i) {
            cache.load(QUrl(m_server.url(QStringLiteral("/slow/%1.png").arg(i))), QSize(), i < 6 ? owner : &keeper,
                       [&delivered](const QImage &) { ++delivered; });
        }
        QCOMPARE(cache.inFlight(), 3);
        QCOMPARE(cache.waiting(), 5);
        QTRY_COMPARE(m_busy.load(), 3);
        // No fourth request reaches the server while three are held. (Checked now: once requests
        // are aborted, the server may still be holding their handlers while the next ones come in.)
        QTest::qWait(100);
        QCOMPARE(m_peakBusy.load(), 3);
        // The view of six of them goes away: queued ones are dropped, running ones aborted.
        delete owner;
        QCOMPARE(cache.waiting(), 0);
        {
            std::lock_guard<std::mutex> lock(m_gateMutex);
            m_gateOpen = true;
        }
        m_gate.notify_all();
        QTRY_COMPARE(delivered, 2);
        QTRY_COMPARE(cache.inFlight(), 0);
        QTest::qWait(100);
        QCOMPARE(delivered, 2);
    }
};

QTEST_MAIN(ImageCacheTest)
#include "ImageCacheTest.moc"
