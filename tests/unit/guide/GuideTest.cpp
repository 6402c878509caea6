/*
 * Tests the programme guide pipeline end to end: reading guide sources and channel attributes from
 * an M3U playlist, parsing XMLTV times, decoding plain, gzip and xz streams with GuideDecoder, and
 * merging sources into a Guide with buildGuide. The build helper writes each XML document to a
 * file in a temporary folder shared across calls, then reads back a Guide keyed by playlist
 * channel id. GuideService is run against a loopback HTTP server to cover cut downloads,
 * validators, missing sources and when reloads happen. The last test runs the command-line tool on
 * local files and reads its JSON.
 */
#include "support/LoopbackServer.h"

#include "repositories/content/m3u/M3uParser.h"
#include "repositories/epg/GuideBuild.h"
#include "repositories/epg/GuideDecoder.h"
#include "repositories/epg/GuideService.h"
#include "repositories/epg/XmltvTime.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <lzma.h>
#include <zlib.h>

#include <atomic>
#include <ctime>

namespace {

QByteArray gzipOf(const QByteArray &data)
{
    z_stream z{};
    // Window bits of 16 + MAX_WBITS select the gzip wrapper, so the output is a full gzip member
    // with header and trailer.
    deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus a margin sizes the buffer so one Z_FINISH call can write everything; the
    // array is then cut to total_out.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

QByteArray xzOf(const QByteArray &data)
{
    // The output is sized at the input plus 1024 bytes, then cut to the byte count the encoder
    // reports.
    QByteArray out(data.size() + 1024, Qt::Uninitialized);
    size_t written = 0;
    lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t *>(data.constData()),
                            size_t(data.size()), reinterpret_cast<uint8_t *>(out.data()), &written, size_t(out.size()));
    out.resize(qsizetype(written));
    return out;
}

// Decodes in pieces of `step` bytes; nullopt when the decoder refuses.
std::optional<QByteArray> decode(const QByteArray &stored, qsizetype step = 7)
{
    QByteArray out;
    // The sink appends each decoded piece and returns true to keep decoding going.
    GuideDecoder decoder([&](const char *data, size_t size) {
        out.append(data, qsizetype(size));
        return true;
    });
    // The 7-byte default makes compressed headers, trailers and member boundaries fall across
    // separate feed calls.
    for (qsizetype at = 0; at < stored.size(); at += step) {
        if (!decoder.feed(stored.constData() + at, size_t(std::min(step, stored.size() - at))))
            return std::nullopt;
    }
    // finish() is where a stream that stopped early or failed its check is reported.
    if (!decoder.finish())
        return std::nullopt;
    return out;
}

QByteArray programme(const char *channel, const char *start, const char *stop, const char *title)
{
    return QByteArrayLiteral("<programme start=\"") + start + "\" stop=\"" + stop + "\" channel=\"" + channel +
           "\"><title lang=\"en\">" + title + "</title></programme>\n";
}

// A guide of one channel "a" with programmes from 10:00 to 13:00 UTC on 2026-03-01.
QByteArray smallGuide(const QByteArray &title = "Show")
{
    return QByteArrayLiteral(
               "<?xml version=\"1.0\"?>\n<tv><channel id=\"a\"><display-name>A</display-name></channel>\n") +
           programme("a", "20260301100000 +0000", "20260301110000 +0000", title) +
           programme("a", "20260301110000 +0000", "20260301130000 +0000", "After") + "</tv>\n";
}

constexpr qint64 March1Noon = 1772366400; // 2026-03-01T12:00:00Z

GuidePlaylist playlistOf(const QByteArray &m3u)
{
    return parseM3uGuide(m3u);
}

// Builds a guide from files holding the given documents.
std::shared_ptr<Guide> build(const GuidePlaylist &playlist, const QList<QByteArray> &documents, qint64 now,
                             const QHash<QString, QByteArray> &manual = {})
{
    // The folder is static so source files outlive each call; the counter gives every source and
    // output file its own name across all tests.
    static QTemporaryDir folder;
    static int count = 0;
    GuideBuildInput input;
    input.playlist = playlist;
    input.manual = manual;
    input.now = now;
    for (const QByteArray &document : documents) {
        const QString path = folder.filePath(QStringLiteral("source-%1").arg(++count));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(document);
        file.close();
        // Each document's path is passed as both of the first two fields.
        input.sources.push_back(GuideSourceFile{path, path, {}});
    }
    input.outputPath = folder.filePath(QStringLiteral("out-%1").arg(++count));
    // The flag stays false, so the build always runs to the end.
    const std::atomic<bool> cancel{false};
    return buildGuide(input, cancel);
}

QByteArray nowTitle(const Guide &guide, const QString &channel, qint64 now)
{
    const Guide::NowNext entries = guide.nowNext(channel, now);
    // "-" stands for no current programme, so an empty slot reads plainly in comparisons.
    return entries.now ? entries.now->title : QByteArray("-");
}

} // namespace

class GuideTest final : public QObject {
    Q_OBJECT
private slots:
    void readsThePlaylistHeaderAndEntries();
    void matchesChannels_data();
    void matchesChannels();
    void readsTimesInAnyTimeZone();
    void decodesEveryForm_data();
    void decodesEveryForm();
    void refusesBrokenCompressedData();
    void firstSourceWithProgrammesWins();
    void neverFetchesADtdNorExpandsEntities();
    void keepsOnlyTheWindow();
    void serviceKeepsTheOldGuideWhenADownloadIsCut();
    void serviceReadsThreeSourcesOneMissing();
    void commandLinePrintsTheGuide();
};

void GuideTest::readsThePlaylistHeaderAndEntries()
{
    // The BOM, CRLF line ends and a duplicated guide URL check the header reader; the film entry
    // checks that movies share the numbering.
    const QByteArray m3u =
        "\xEF\xBB\xBF#EXTM3U x-tvg-url=\"http://h/a.xml.gz, http://h/b.xml\" url-tvg=\"http://h/c.xml\" "
        "tvg-url=\"http://h/a.xml.gz\" tvg-shift=\"+2\"\r\n"
        "#EXTINF:-1 tvg-id=\"one\" tvg-name=\"One\" tvg-shift=\"-4.5\" catchup-days=\"3\",One HD\r\n"
        "http://h/1.ts\r\n"
        "#EXTINF:0 tvg-id=\"two\",Two, with comma\r\n"
        "http://h/2.ts\r\n"
        "#EXTINF:3600 tvg-name=\"Film\",Film\r\nhttp://h/movie/3.mp4\r\n"
        "#EXTINF:-1 tvg-logo=\"x\",Three\r\nhttp://h/4.ts\r\n";
    const GuidePlaylist playlist = parseM3uGuide(m3u);
    QCOMPARE(playlist.sources,
             QStringList({"http://h/a.xml.gz", "http://h/b.xml", "http://h/c.xml"})); // header order, each once
    QCOMPARE(playlist.channels.size(), size_t(3));
    QCOMPARE(playlist.channels[0].id, QString("0"));
    // tvg-shift "-4.5" hours becomes -270 minutes.
    QCOMPARE(playlist.channels[0].shiftMinutes, -270);
    QCOMPARE(playlist.channels[0].catchupDays, 3);
    QCOMPARE(playlist.channels[0].name, QByteArray("One HD"));
    QCOMPARE(playlist.channels[1].id, QString("1"));
    QCOMPARE(playlist.channels[1].shiftMinutes, 120); // the header's
    QCOMPARE(playlist.channels[1].name, QByteArray("Two, with comma"));
    // Ids count every entry, films included, so Three, the fourth entry, gets "3" although it is
    // the third channel.
    QCOMPARE(playlist.channels[2].id, QString("3")); // the movie took id 2

    // The catalogue gives the same ids, and a channel with an archive says so.
    const CatalogueLists catalogue = parseM3uText(m3u, {}, {});
    QCOMPARE(catalogue.channels.size(), 3);
    QCOMPARE(catalogue.channels[1]->id, QString("1"));
    // catchup-days on the first entry marks it as having an archive.
    QVERIFY(catalogue.channels[0]->tvArchive);
    QVERIFY(!catalogue.channels[1]->tvArchive);
    QCOMPARE(catalogue.movies.size(), 1);

    // A comma works as the decimal separator, so "1,5" hours gives 90 minutes; text, and a shift
    // as large as 99 hours, give 0.
    QCOMPARE(guideShiftMinutes("1,5"), 90);
    QCOMPARE(guideShiftMinutes("abc"), 0);
    QCOMPARE(guideShiftMinutes("99"), 0);
}

void GuideTest::matchesChannels_data()
{
    QTest::addColumn<QByteArray>("entry"); // the #EXTINF line's attributes and title
    QTest::addColumn<QByteArray>("manual");
    QTest::addColumn<QByteArray>("expected"); // the guide channel id, empty for none

    // The guide below holds both "news.uk" and "News.uk", so the exact-case row must pick the one
    // with matching case.
    QTest::newRow("tvg-id exact") << QByteArray("tvg-id=\"News.uk\",x") << QByteArray() << QByteArray("News.uk");
    QTest::newRow("tvg-id ignoring case")
        << QByteArray("tvg-id=\"sport.UK\",x") << QByteArray() << QByteArray("Sport.uk");
    QTest::newRow("exact id beats case") << QByteArray("tvg-id=\"news.uk\",x") << QByteArray() << QByteArray("news.uk");
    QTest::newRow("tvg-name exact") << QByteArray("tvg-name=\"Film Four\",x") << QByteArray() << QByteArray("f4");
    // An underscore counts as a space and case is ignored, so "film_FOUR" matches the display name
    // "Film Four".
    QTest::newRow("tvg-name with _ and case")
        << QByteArray("tvg-name=\"film_FOUR\",x") << QByteArray() << QByteArray("f4");
    QTest::newRow("title") << QByteArray("tvg-logo=\"x\",Kids TV") << QByteArray() << QByteArray("kids");
    QTest::newRow("title with _") << QByteArray("tvg-logo=\"x\",kids_tv") << QByteArray() << QByteArray("kids");
    QTest::newRow("id beats name") << QByteArray("tvg-id=\"kids\" tvg-name=\"Film Four\",x") << QByteArray()
                                   << QByteArray("kids");
    QTest::newRow("none") << QByteArray("tvg-id=\"nope\" tvg-name=\"Nope\",Nope") << QByteArray() << QByteArray();
    // The manual mapping for channel "0" overrides a tvg-id that matches exactly.
    QTest::newRow("manual wins") << QByteArray("tvg-id=\"News.uk\",x") << QByteArray("kids") << QByteArray("kids");
}

void GuideTest::matchesChannels()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, manual);
    QFETCH(QByteArray, expected);
    // Programme times carry no offset and are read as UTC; each runs from 11:00 to 13:00, so noon
    // falls inside all of them.
    const QByteArray guide = "<tv>"
                             "<channel id=\"news.uk\"><display-name>News</display-name></channel>"
                             "<channel id=\"News.uk\"><display-name>News</display-name></channel>"
                             "<channel id=\"Sport.uk\"><display-name>Sport</display-name></channel>"
                             "<channel id=\"f4\"><display-name>Film Four</display-name></channel>"
                             "<channel id=\"kids\"><display-name>Kids TV</display-name></channel>" +
                             programme("news.uk", "20260301110000", "20260301130000", "n1") +
                             programme("News.uk", "20260301110000", "20260301130000", "n2") +
                             programme("Sport.uk", "20260301110000", "20260301130000", "s") +
                             programme("f4", "20260301110000", "20260301130000", "f") +
                             programme("kids", "20260301110000", "20260301130000", "k") + "</tv>";
    // Two playlist channels with the same entry share the guide channel.
    const QByteArray m3u =
        "#EXTM3U\n#EXTINF:-1 " + entry + "\nhttp://h/1.ts\n#EXTINF:-1 " + entry + "\nhttp://h/2.ts\n";
    QHash<QString, QByteArray> mapping;
    // The mapping is only given for channel "0", which is why channel "1" is checked only when
    // there is no mapping.
    if (!manual.isEmpty())
        mapping.insert(QStringLiteral("0"), manual);
    const auto built = build(playlistOf(m3u), {guide}, March1Noon, mapping);
    QVERIFY(built);
    QCOMPARE(built->guideIdOf("0"), expected);
    if (manual.isEmpty())
        QCOMPARE(built->guideIdOf("1"), expected);
    // matchedChannels() is positive exactly when the entry found a guide channel.
    QCOMPARE(built->matchedChannels() > 0, !expected.isEmpty());
    if (!expected.isEmpty())
        QVERIFY(built->nowNext("0", March1Noon).now);
}

void GuideTest::readsTimesInAnyTimeZone()
{
    // The Kathmandu and Newfoundland programmes are both 12:00 to 13:00 UTC; "Utc" follows from
    // 13:00 to 14:00.
    const QByteArray guide =
        "<tv><channel id=\"a\"/>" + programme("a", "20260301174500 +0545", "20260301184500 +0545", "Kathmandu") +
        programme("a", "20260301083000 -0330", "20260301093000 -0330", "Newfoundland") +
        programme("a", "20260301130000", "20260301140000", "Utc") +
        // Sao Paulo's clocks went forward at 00:00 on 2018-11-04.
        programme("a", "20181103230000 -0300", "20181104013000 -0200", "Across the change") + "</tv>";
    const QByteArray m3u = "#EXTM3U\n#EXTINF:-1 tvg-id=\"a\",A\nhttp://h/a.ts\n"
                           "#EXTINF:-1 tvg-id=\"a\" tvg-shift=\"-4.5\",A west\nhttp://h/b.ts\n";
    const QByteArray oldTz = qgetenv("TZ");
    // Setting TZ and calling tzset() changes the local zone of the C library; the results must
    // match in both zones, showing that parsing does not depend on the local zone.
    for (const char *zone : {"Asia/Kathmandu", "America/Sao_Paulo"}) {
        qputenv("TZ", zone);
        tzset();
        // 17:45 at +0545 and 08:30 at -0330 are both 12:00 UTC.
        QCOMPARE(parseXmltvTime("20260301174500 +0545"), std::optional<qint64>(March1Noon));
        QCOMPARE(parseXmltvTime("20260301083000 -0330"), std::optional<qint64>(March1Noon));
        QCOMPARE(parseXmltvTime("20260301120000"), std::optional<qint64>(March1Noon));
        // The 12-digit form without seconds is accepted too; a letter in the digits, or month 13,
        // is refused.
        QCOMPARE(parseXmltvTime("202603011200"), std::optional<qint64>(March1Noon));
        QVERIFY(!parseXmltvTime("2026x301120000"));
        QVERIFY(!parseXmltvTime("20261301120000"));
        QCOMPARE(utcIsoTime(March1Noon), QByteArray("2026-03-01T12:00:00Z"));

        const auto built = build(playlistOf(m3u), {guide}, March1Noon);
        QVERIFY(built);
        // Two programmes cover noon, and the first one in the document is the one expected.
        QCOMPARE(nowTitle(*built, "0", March1Noon), QByteArray("Kathmandu"));
        QCOMPARE(nowTitle(*built, "0", March1Noon + 3600), QByteArray("Utc"));
        // -4.5 hours: the 12:00 programme shows at 07:30 UTC.
        QCOMPARE(nowTitle(*built, "1", March1Noon - 4 * 3600 - 1800 + 60), QByteArray("Kathmandu"));
        // The build uses the 2018 time as now, so programmes from that date fall inside its
        // window.
        const auto across = build(playlistOf(m3u), {guide}, 1541300000);
        const auto entries = across->nowNext("0", 1541300000); // 2018-11-04T02:53:20Z
        QVERIFY(entries.now);
        QCOMPARE(entries.now->title, QByteArray("Across the change"));
        // 23:00 at -0300 is 02:00 UTC and 01:30 at -0200 is 03:30 UTC, so the offset change inside
        // the programme is honoured.
        QCOMPARE(entries.now->start, qint64(1541296800)); // 02:00Z
        QCOMPARE(entries.now->stop, qint64(1541302200));  // 03:30Z
    }
    // TZ is restored so later tests run in the original zone.
    qputenv("TZ", oldTz);
    tzset();
}

void GuideTest::decodesEveryForm_data()
{
    QTest::addColumn<QByteArray>("stored");
    const QByteArray plain = smallGuide();
    QTest::newRow("plain") << plain;
    // The same guide with no line breaks, with a BOM and with CRLF endings must give the same
    // programmes.
    QTest::newRow("one line") << QByteArray(plain).replace('\n', ' ');
    QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF") + plain;
    QTest::newRow("CRLF") << QByteArray(plain).replace("\n", "\r\n");
    QTest::newRow("gzip") << gzipOf(plain);
    const qsizetype half = plain.size() / 2;
    // Two gzip members joined end to end must decode as one continuous document.
    QTest::newRow("gzip, two members") << gzipOf(plain.left(half)) + gzipOf(plain.mid(half));
    QTest::newRow("xz") << xzOf(plain);
}

void GuideTest::decodesEveryForm()
{
    QFETCH(QByteArray, stored);
    const std::optional<QByteArray> text = decode(stored);
    QVERIFY(text);
    QVERIFY(text->contains("<title lang=\"en\">Show</title>"));
    // Built with now at 10:00 UTC; at 10:30 UTC "Show" (10:00 to 11:00) is on.
    const auto built =
        build(playlistOf("#EXTM3U\n#EXTINF:-1 tvg-id=\"a\",A\nhttp://h/a.ts\n"), {stored}, March1Noon - 7200);
    QVERIFY(built);
    QCOMPARE(built->sources().front().error, QString());
    QCOMPARE(built->programmeCount(), qint64(2));
    QCOMPARE(nowTitle(*built, "0", March1Noon - 5400), QByteArray("Show"));
}

void GuideTest::refusesBrokenCompressedData()
{
    const QByteArray gz = gzipOf(smallGuide());
    // A gzip trailer is 8 bytes, so cutting 9 removes all of it and one byte of the compressed
    // data.
    QVERIFY(!decode(gz.left(gz.size() - 9))); // cut inside the trailer
    QVERIFY(!decode(gz.left(gz.size() / 2))); // cut in the middle
    QByteArray flipped = gz;
    // Flipping bits in byte 20 damages the compressed data, so decoding must fail rather than give
    // bad text.
    flipped[20] = char(flipped[20] ^ 0x55);
    QVERIFY(!decode(flipped));
    const QByteArray xz = xzOf(smallGuide());
    QVERIFY(!decode(xz.left(xz.size() - 10)));
    // A cut source gives nothing at all, and says why.
    const auto built =
        build(playlistOf("#EXTM3U\n#EXTINF:-1 tvg-id=\"a\",A\nhttp://h/a.ts\n"), {gz.left(gz.size() / 2)}, March1Noon);
    QVERIFY(built);
    // A source that cannot be decoded to its end contributes no programmes at all, and its error
    // is set.
    QCOMPARE(built->programmeCount(), qint64(0));
    QVERIFY(!built->sources().front().error.isEmpty());
}

void GuideTest::firstSourceWithProgrammesWins()
{
    const QByteArray first = "<tv><channel id=\"a\"/><channel id=\"b\"/>" +
                             programme("a", "20260301110000", "20260301130000", "first") + "</tv>";
    const QByteArray second = "<tv>" + programme("a", "20260301110000", "20260301130000", "second") +
                              programme("b", "20260301110000", "20260301130000", "second b") + "</tv>";
    const auto built = build(playlistOf("#EXTM3U\n#EXTINF:-1 tvg-id=\"a\",A\nhttp://h/a.ts\n"
                                        "#EXTINF:-1 tvg-id=\"b\",B\nhttp://h/b.ts\n"),
                             {first, second}, March1Noon);
    QVERIFY(built);
    // Channel a takes its programme from the first source, and b, which the first source lacks,
    // from the second.
    QCOMPARE(nowTitle(*built, "0", March1Noon), QByteArray("first"));
    QCOMPARE(nowTitle(*built, "1", March1Noon), QByteArray("second b")); // the first had none for b
    // Each source counts only the programmes taken from it: the second had two but gave only b's.
    QCOMPARE(built->sources()[0].programmes, qint64(1));
    QCOMPARE(built->sources()[1].programmes, qint64(1));
}

void GuideTest::neverFetchesADtdNorExpandsEntities()
{
    LoopbackServer server;
    // Any request to the server counts, so a fetch of the DTD would show up here.
    std::atomic<int> asked{0};
    server.server().Get(".*", [&](const httplib::Request &, httplib::Response &response) {
        ++asked;
        response.set_content("<!ENTITY x \"pwned\">", "application/xml-dtd");
    });
    server.start();
    const QByteArray withDtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE tv SYSTEM \"" + server.url("/xmltv.dtd").toUtf8() +
                               "\">\n" + smallGuide().mid(smallGuide().indexOf("<tv>"));
    const GuidePlaylist playlist = playlistOf("#EXTM3U\n#EXTINF:-1 tvg-id=\"a\",A\nhttp://h/a.ts\n");
    const auto built = build(playlist, {withDtd}, March1Noon - 7200);
    QVERIFY(built);
    QCOMPARE(built->sources().front().error, QString());
    QCOMPARE(built->programmeCount(), qint64(2));
    // The DOCTYPE names a DTD on the server, yet the guide reads with no error and the server is
    // never asked.
    QCOMPARE(asked.load(), 0);

    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE tv [\n<!ENTITY l0 \"ha\">\n";
    // Each entity l1 to l9 repeats the one before ten times, so &l9; would expand to 10^9 copies
    // of "ha".
    for (int i = 1; i < 10; ++i)
        laughs += QByteArray("<!ENTITY l") + QByteArray::number(i) + " \"" +
                  QByteArray("&l").append(QByteArray::number(i - 1)).append(";").repeated(10) + "\">\n";
    laughs += "]>\n<tv><channel id=\"a\"/><programme start=\"20260301110000\" stop=\"20260301130000\" "
              "channel=\"a\"><title>&l9;</title></programme></tv>";
    const auto refused = build(playlist, {laughs}, March1Noon);
    QVERIFY(refused);
    QCOMPARE(refused->programmeCount(), qint64(0));
    // The build refuses the document, keeps no programmes and gives an error naming entities.
    QVERIFY(refused->sources().front().error.contains("entities"));
}

void GuideTest::keepsOnlyTheWindow()
{
    QByteArray guide = "<tv><channel id=\"a\"/><channel id=\"b\"/>";
    // One programme a day from 10 days back to 10 days ahead, for both channels.
    for (int day = -10; day <= 10; ++day) {
        // Removing the separators and cutting to 14 characters turns "2026-03-01T12:00:00Z" into
        // "20260301120000".
        const QByteArray start =
            utcIsoTime(March1Noon + day * 86400).replace("-", "").replace(":", "").replace("T", "").left(14);
        const QByteArray stop =
            utcIsoTime(March1Noon + day * 86400 + 3600).replace("-", "").replace(":", "").replace("T", "").left(14);
        // Channel c is in the guide but not in the playlist, so its programmes are dropped.
        guide += programme("a", start, stop, "a") + programme("b", start, stop, "b") + programme("c", start, stop, "c");
    }
    guide += "</tv>";
    const auto built = build(playlistOf("#EXTM3U\n#EXTINF:-1 tvg-id=\"a\",A\nhttp://h/a.ts\n"
                                        "#EXTINF:-1 tvg-id=\"b\" catchup-days=\"3\",B\nhttp://h/b.ts\n"),
                             {guide}, March1Noon + 1800);
    QVERIFY(built);
    // a: today and 7 days ahead; b: 3 days back as well; c: nobody's.
    QCOMPARE(built->programmes("0", 0, std::numeric_limits<qint64>::max()).size(), size_t(8));
    QCOMPARE(built->programmes("1", 0, std::numeric_limits<qint64>::max()).size(), size_t(11));
    QCOMPARE(built->programmeCount(), qint64(19));
    // The range runs from the day -1 start to one second past the day +1 start, so days -1, 0 and
    // +1 are counted: 3.
    const auto window = built->programmes("1", March1Noon - 86400, March1Noon + 86400 + 1);
    QCOMPARE(window.size(), size_t(3));
}

void GuideTest::serviceKeepsTheOldGuideWhenADownloadIsCut()
{
    LoopbackServer server;
    std::atomic<int> version{1};
    std::atomic<int> conditional{0};
    // The handler counts conditional requests and serves version 1 whole, each version tagged with
    // its own ETag.
    server.server().Get("/guide.xml.gz", [&](const httplib::Request &request, httplib::Response &response) {
        if (request.has_header("If-None-Match"))
            ++conditional;
        const std::string body = gzipOf(smallGuide(version == 1 ? "Old" : "New")).toStdString();
        response.set_header("ETag", version == 1 ? "\"v1\"" : "\"v2\"");
        if (version == 1) {
            response.set_content(body, "application/octet-stream");
            return;
        }
        // Version 2: the connection drops half way.
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [body](size_t, size_t, httplib::DataSink &sink) {
                                          sink.write(body.data(), body.size() / 2);
                                          return false;
                                      });
    });
    server.start();
    const QByteArray m3u =
        "#EXTM3U url-tvg=\"" + server.url("/guide.xml.gz").toUtf8() + "\"\n#EXTINF:-1 tvg-id=\"a\",A\nhttp://h/a.ts\n";
    QTemporaryDir folder;
    QNetworkAccessManager network;
    GuideService service(network);
    QSignalSpy ended(&service, &GuideService::loadEnded);
    service.load("p", folder.path(), m3u, {}, 1);
    QVERIFY(ended.wait(20000));
    QVERIFY(service.guide());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    Q_UNUSED(now);
    QCOMPARE(service.guide()->programmeCount(), qint64(0)); // March 2026 is outside today's window
    QCOMPARE(service.guide()->sources().front().error, QString());
    const auto first = service.guide();

    // Fresh within the period: not asked again.
    service.load("p", folder.path(), m3u, {}, 1);
    QVERIFY(!service.isLoading());

    // Out of date: asked with the validator; the cut body is refused and the copy of the
    // first download is read again.
    version = 2;
    // A last argument of 0 makes the copy out of date; the request carries If-None-Match once, and
    // the cut body is not kept.
    service.load("p", folder.path(), m3u, {}, 0);
    QVERIFY(ended.wait(20000));
    QCOMPARE(conditional.load(), 1);
    QVERIFY(service.guide());
    QCOMPARE(service.guide()->sources().front().error, QString()); // read from the previous copy
}

void GuideTest::serviceReadsThreeSourcesOneMissing()
{
    LoopbackServer server;
    server.server().Get("/one.xml", [&](const httplib::Request &, httplib::Response &response) {
        // Each programme runs from 10 minutes before the request to 50 minutes after it, so it is
        // on when the test checks.
        const QByteArray now = utcIsoTime(QDateTime::currentSecsSinceEpoch() - 600)
                                   .replace("-", "")
                                   .replace(":", "")
                                   .replace("T", "")
                                   .left(14);
        const QByteArray later = utcIsoTime(QDateTime::currentSecsSinceEpoch() + 3000)
                                     .replace("-", "")
                                     .replace(":", "")
                                     .replace("T", "")
                                     .left(14);
        response.set_content(("<tv>" + programme("a", now, later, "On now") + "</tv>").toStdString(), "text/xml");
    });
    server.server().Get("/three.xml.xz", [&](const httplib::Request &, httplib::Response &response) {
        const QByteArray now = utcIsoTime(QDateTime::currentSecsSinceEpoch() - 600)
                                   .replace("-", "")
                                   .replace(":", "")
                                   .replace("T", "")
                                   .left(14);
        const QByteArray later = utcIsoTime(QDateTime::currentSecsSinceEpoch() + 3000)
                                     .replace("-", "")
                                     .replace(":", "")
                                     .replace("T", "")
                                     .left(14);
        response.set_content(xzOf("<tv>" + programme("b", now, later, "B now") + "</tv>").toStdString(),
                             "application/octet-stream");
    });
    server.start();
    // url-tvg names two URLs and x-tvg-url a third; the sources follow that order, so the missing
    // one is at index 1.
    const QByteArray m3u = "#EXTM3U url-tvg=\"" + server.url("/one.xml").toUtf8() + "," +
                           server.url("/missing.xml").toUtf8() + "\" x-tvg-url=\"" +
                           server.url("/three.xml.xz").toUtf8() +
                           "\"\n#EXTINF:-1 tvg-id=\"a\",A\nhttp://h/a.ts\n#EXTINF:-1 tvg-id=\"b\",B\nhttp://h/b.ts\n";
    QTemporaryDir folder;
    QNetworkAccessManager network;
    GuideService service(network);
    QSignalSpy ended(&service, &GuideService::loadEnded);
    QSignalSpy changed(&service, &GuideService::guideChanged);
    service.load("p", folder.path(), m3u, {}, 1);
    QVERIFY(ended.wait(20000));
    const auto guide = service.guide();
    QVERIFY(guide);
    // guideChanged fires once for the load, even though one of the three sources failed.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(guide->sources().size(), size_t(3));
    QCOMPARE(guide->sources()[1].error, QString("HTTP status 404"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(nowTitle(*guide, "0", now), QByteArray("On now"));
    QCOMPARE(nowTitle(*guide, "1", now), QByteArray("B now"));
    // Every request for the guide gets it, and the service keeps it.
    for (int request = 0; request < 2; ++request)
        QCOMPARE(QCoro::waitFor(service.waitGuide()), guide);
    QCOMPARE(service.guide(), guide);
    // Not whole: the next load asks again.
    service.load("p", folder.path(), m3u, {}, 1);
    QVERIFY(service.isLoading());
    QVERIFY(ended.wait(20000));
    QCOMPARE(changed.count(), 2);
    QVERIFY(service.guide() != guide);
}

void GuideTest::commandLinePrintsTheGuide()
{
    QTemporaryDir folder;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("list.m3u", "#EXTM3U url-tvg=\"file:///etc/passwd\"\n#EXTINF:-1 tvg-id=\"a\",A\nhttp://h/a.ts\n"
                      "#EXTINF:-1 tvg-id=\"zz\",Z\nhttp://h/z.ts\n");
    write("guide.xml.gz", gzipOf(smallGuide()));
    // The tool's path comes from the TAVREL_BIN_DIR environment variable.
    const QString cli = qEnvironmentVariable("TAVREL_BIN_DIR") + QStringLiteral("/tools/cli/tavrel-cli");
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.start(cli, arguments);
        process.waitForFinished(30000);
        const QByteArray out = process.readAllStandardOutput();
        // Standard error is logged only when nothing was printed, so a failed run shows its
        // message.
        if (out.isEmpty())
            qWarning() << cli << process.readAllStandardError();
        return QJsonDocument::fromJson(out).object();
    };
    // --guide gives a local file and --now fixes the time at 10:30 UTC, inside "Show".
    const QJsonObject full = run({"guide", folder.filePath("list.m3u"), "--guide", folder.filePath("guide.xml.gz"),
                                  "--now", "2026-03-01T10:30:00Z"});
    // The "zz" channel has no guide entry, so 2 channels give 1 match, with the guide's 2
    // programmes.
    QCOMPARE(full.value("channels").toInt(), 2);
    QCOMPARE(full.value("matched").toInt(), 1);
    QCOMPARE(full.value("programmes").toInt(), 2);
    const QJsonArray items = full.value("items").toArray();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].toObject().value("guideId").toString(), QString("a"));
    QCOMPARE(items[0].toObject().value("now").toObject(),
             QJsonObject({{"title", "Show"}, {"start", "2026-03-01T10:00:00Z"}, {"stop", "2026-03-01T11:00:00Z"}}));
    QCOMPARE(items[0].toObject().value("next").toObject().value("title").toString(), QString("After"));
    // An unmatched channel still gets an item, with null guideId, now and next.
    QVERIFY(items[1].toObject().value("guideId").isNull());
    QVERIFY(items[1].toObject().value("now").isNull());
    QVERIFY(items[1].toObject().value("next").isNull());

    // From the header: a local path named there is never read.
    const QJsonObject summary = run({"guide", folder.filePath("list.m3u"), "--summary"});
    QVERIFY(!summary.contains("items"));
    const QJsonObject source = summary.value("sources").toArray().at(0).toObject();
    QCOMPARE(source.value("url").toString(), QString("file:///etc/passwd"));
    QVERIFY(source.value("error").isString());
    QCOMPARE(source.value("channels").toInt(), 0);
}

QTEST_GUILESS_MAIN(GuideTest)
#include "GuideTest.moc"
