// Cached list answers are parsed where the box keeps them (slices of the file buffer) instead of
// being copied first. These tests check that this gives the same records as a copy and as the
// QJsonDocument route, that the parse never runs into the bytes that follow a value in the
// file, and that objects too large for the field table are still read by the same rules.
#include "repositories/content/xtream/XtreamMappers.h"
#include "store/BoxStore.h"
#include "store/StorageKeys.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A movie answer of `count` objects, large enough (> 64 KiB) to stay a slice of the box buffer.
// Field types vary the way real servers vary them.
QByteArray movieAnswer(int count)
{
    QByteArray json = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            json += ',';
        // Names carry escapes and non-ASCII text, which both readers must decode alike.
        json += QStringLiteral("{\"num\":%1,\"name\":\"Movie %1 \\u00e9t\\u00e9 \\\"x\\\"\",\"stream_type\":\"movie\","
                               R"("stream_id":%2,"stream_icon":"http:\/\/img\/%1.jpg","rating":%3,)"
                               R"("rating_5based":%4,"added":"%5","category_id":"%6",)"
                               R"("container_extension":"%7","custom_sid":null,"direct_source":""%8})")
                    .arg(i)
                    .arg(i % 2 ? QStringLiteral("\"%1\"").arg(5000 + i) : QString::number(5000 + i))
                    .arg(i % 3 ? QStringLiteral("\"%1.5\"").arg(i % 10) : QString::number(i % 10))
                    .arg(i % 5)
                    .arg(1600000000 + i)
                    .arg(i % 40)
                    .arg(i % 4 ? QStringLiteral("mkv") : QStringLiteral("mp4"))
                    .arg(i % 7 ? QString() : QStringLiteral(R"(,"tmdb":%1,"trailer":"t%1")").arg(i))
                    .toUtf8();
    }
    json += ']';
    return json;
}

template <class List> QByteArray render(const List &list)
{
    QJsonArray array;
    for (const auto &record : list)
        array.append(record->toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// A plain copy: exactly as many bytes as the value, so the decoder must copy it to parse it.
QByteArray exactCopy(const QByteArray &bytes)
{
    return QByteArray(bytes.constData(), bytes.size());
}

} // namespace

class CachedAnswerDecodeTest final : public QObject {
    Q_OBJECT

private slots:
    void cachedAnswersDecodeInPlaceLikeCopies()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray movies = movieAnswer(900);
        const QByteArray channels =
            movieAnswer(700).replace("\"movie\"", "\"live\"").replace("\"added\"", "\"tv_archive\":1,\"added\"");
        QVERIFY(movies.size() > 64 * 1024 && channels.size() > 64 * 1024);
        const BoxStore store(dir.path());
        {
            const auto box = store.open(QStringLiteral("cache"));
            QVERIFY(box);
            box->putBytes(StorageKeys::savedMovies, movies);
            box->putBytes(StorageKeys::savedChannels, channels); // the last frame of the file
            box->close();
        }
        const auto box = store.open(QStringLiteral("cache"));
        QVERIFY(box);
        const QByteArray cachedMovies = box->bytes(StorageKeys::savedMovies);
        const QByteArray cachedChannels = box->bytes(StorageKeys::savedChannels);
        QCOMPARE(cachedMovies, movies);
        QCOMPARE(cachedChannels, channels);
        QVERIFY(XtreamDecoder::hasParserPadding(cachedMovies));
        QVERIFY(XtreamDecoder::hasParserPadding(cachedChannels));
        QVERIFY(!XtreamDecoder::hasParserPadding(exactCopy(movies)));

        XtreamDecoder decoder;
        const XtreamMappers::MovieMarks movieMarks{ViewingMarks::fromLists({"5003"}, {"5004"}), {{"5005", 0.25}}};
        const ViewingMarks marks = ViewingMarks::fromLists({"5001"}, {});
        const auto inPlace = decoder.movies(cachedMovies, movieMarks);
        const auto copied = decoder.movies(exactCopy(movies), movieMarks);
        const auto viaQt = XtreamMappers::mapArray(QJsonDocument::fromJson(movies).array(), [&](const JsonRecord &r) {
            return XtreamMappers::movie(r, movieMarks);
        });
        QVERIFY(inPlace && copied && viaQt);
        QCOMPARE(inPlace->size(), 900);
        QCOMPARE(render(*inPlace), render(*copied));
        QCOMPARE(render(*inPlace), render(*viaQt));
        QVERIFY(inPlace->at(3)->liked && inPlace->at(4)->watched && inPlace->at(5)->progress == 0.25);

        const auto channelsInPlace = decoder.channels(cachedChannels, marks);
        const auto channelsCopied = decoder.channels(exactCopy(channels), marks);
        QVERIFY(channelsInPlace && channelsCopied);
        QCOMPARE(channelsInPlace->size(), 700);
        QCOMPARE(render(*channelsInPlace), render(*channelsCopied));
    }

    // A damaged cached value is followed in the file by its checksum and the next frame, all
    // within the parser's read-ahead. Parsed in place, it must still be rejected: the parse ends
    // at the value's last byte.
    void damagedCachedAnswerIsRejectedInPlace_data()
    {
        QTest::addColumn<QByteArray>("cached");
        const QByteArray whole = movieAnswer(900);
        QTest::newRow("cut inside a string") << whole.left(whole.lastIndexOf("\"name\":\"Movie") + 10);
        QTest::newRow("missing the closing bracket") << whole.chopped(1);
        QTest::newRow("open object at the end") << whole.chopped(1) + ",{";
        QTest::newRow("trailing comma") << whole.chopped(1) + ",";
    }

    void damagedCachedAnswerIsRejectedInPlace()
    {
        QFETCH(QByteArray, cached);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const BoxStore store(dir.path());
        {
            const auto box = store.open(QStringLiteral("cache"));
            QVERIFY(box);
            box->putBytes(StorageKeys::savedMovies, cached);
            box->putBytes(QStringLiteral("next"), QByteArray("\"}]}]"));
            box->close();
        }
        const auto box = store.open(QStringLiteral("cache"));
        QVERIFY(box);
        const QByteArray bytes = box->bytes(StorageKeys::savedMovies);
        QCOMPARE(bytes, cached);
        QVERIFY(XtreamDecoder::hasParserPadding(bytes));
        XtreamDecoder decoder;
        QVERIFY(!decoder.movies(bytes, {}));
        // The same parser still decodes a sound answer afterwards.
        QCOMPARE(decoder.movies(movieAnswer(3), {})->size(), 3);
    }

    // Objects with more fields than the lookup table holds are searched directly; the readers
    // still agree, duplicate keys included (the last one counts).
    void wideObjectsReadLikeNarrowOnes()
    {
        QByteArray object = R"({"stream_id":1,"name":"First","rating":"1")";
        for (int i = 0; i < 40; ++i)
            object += QStringLiteral(R"(,"extra_%1":%1)").arg(i).toUtf8();
        object += R"(,"name":"Last","stream_id":"77","container_extension":"avi"})";
        const QByteArray answer = "[" + object + "," + R"({"stream_id":2,"name":"Narrow","name":"Narrower"})" + "]";
        XtreamDecoder decoder;
        const auto viaSimdjson = decoder.movies(answer, {});
        const auto viaQt = XtreamMappers::mapArray(QJsonDocument::fromJson(answer).array(),
                                                   [](const JsonRecord &r) { return XtreamMappers::movie(r, {}); });
        QVERIFY(viaSimdjson && viaQt);
        QCOMPARE(render(*viaSimdjson), render(*viaQt));
        QCOMPARE(viaSimdjson->at(0)->id, QStringLiteral("77"));
        QCOMPARE(viaSimdjson->at(0)->title, QStringLiteral("Last"));
        QCOMPARE(viaSimdjson->at(0)->extension, QStringLiteral("avi"));
        QCOMPARE(viaSimdjson->at(1)->title, QStringLiteral("Narrower"));

        // A wide object whose kept field has the wrong type still rejects the list.
        QByteArray wrong = object;
        wrong.replace(R"("container_extension":"avi")", R"("container_extension":5)");
        QVERIFY(!decoder.movies("[" + wrong + "]", {}));
    }
};

QTEST_GUILESS_MAIN(CachedAnswerDecodeTest)
#include "CachedAnswerDecodeTest.moc"
