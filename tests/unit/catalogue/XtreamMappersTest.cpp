/*
 * Checks that the Xtream decoding turns JSON answers for movies, series, channels and categories
 * into models. Missing, null or mistyped fields get defaults, and watched, liked and progress
 * marks are applied. The same sample answers go to XtreamDecoder and, after parsing with
 * QJsonDocument, through XtreamMappers record by record. Both results are serialised to compact
 * JSON and must match. A data-driven test feeds answers that must yield no list, then checks that
 * the same decoder still parses an empty array.
 */
#include "repositories/content/xtream/XtreamMappers.h"
#include "models/ChannelStream.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Three records: one fully filled, one with empty, null or odd-typed values, and one with only an
// id and a number where stream_type is normally text. All three must still decode.
const QByteArray Movies = R"([
 {"num":1,"name":"First","stream_type":"movie","stream_id":200,"stream_icon":"http:\/\/img\/1.jpg",
  "rating":7.5,"rating_5based":3.75,"added":"1600000000","category_id":"12","container_extension":"mkv",
  "custom_sid":null,"direct_source":"","tmdb":603},
 {"name":"","stream_id":"201","rating":"","rating_5based":"x","added":"","category_id":null,"trailer":"abc"},
 {"stream_id":202,"stream_type":7}
])";

// Series use cover, last_modified and youtube_trailer where movies use stream_icon, added and
// trailer.
const QByteArray Series =
    R"([{"series_id":"3001","name":"Drama","cover":"c.jpg","rating":"8","last_modified":1650000000,
  "youtube_trailer":"yt","category_id":5,"backdrop_path":["a"],"rating_5based":4}])";

// The second channel has a null name and gives tv_archive as the text "1", to check type-strict
// reading.
const QByteArray Channels = R"([{"stream_id":10,"name":"UK: News=HD","stream_type":"live","tv_archive":1,
  "category_id":"4","added":1600000000,"epg_channel_id":null},
  {"stream_id":"11","name":null,"stream_type":null,"tv_archive":"1","container_extension":"m3u8"}])";

// QJsonDocument::array() yields an empty array when the text is not a JSON array.
QJsonArray qtArray(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// Serialises each record through its toJson so that two lists compare as one compact byte string.
template <class List> QByteArray render(const List &list)
{
    QJsonArray array;
    for (const auto &record : list)
        array.append(record->toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

class XtreamMappersTest final : public QObject {
    Q_OBJECT

private slots:
    void moviesFollowTheFieldTable()
    {
        XtreamDecoder decoder;
        // The first list holds liked ids and the second watched ids (201 liked, 200 watched). The
        // map gives 200 a progress of 0.37.
        XtreamMappers::MovieMarks marks{ViewingMarks::fromLists({"201"}, {"200"}), {{"200", 0.37}}};
        const std::optional<ContentList> movies = decoder.movies(Movies, marks);
        QVERIFY(movies);
        QCOMPARE(movies->size(), 3);
        const ContentModel &first = *movies->at(0);
        // A numeric stream_id or tmdb comes out as text, and JSON parsing turns the escaped
        // slashes in the icon into plain ones.
        QCOMPARE(first.id, "200");
        QCOMPARE(first.rating, "7.5");
        QCOMPARE(first.extension, "mkv");
        QCOMPARE(first.categoryId, "12");
        QCOMPARE(first.icon.toString(), "http://img/1.jpg");
        QCOMPARE(first.tmdb, "603");
        QCOMPARE(first.added, "1600000000");
        QVERIFY(first.watched && !first.liked);
        QCOMPARE(first.progress, 0.37);
        const ContentModel &second = *movies->at(1);
        // An empty name becomes "Unknown", an empty added becomes "0" and a null category becomes
        // empty text. An empty rating stays empty.
        QCOMPARE(second.title, "Unknown");
        QCOMPARE(second.rating, "");
        QCOMPARE(second.added, "0");
        QCOMPARE(second.categoryId, "");
        QCOMPARE(second.trailer, "abc");
        QVERIFY(second.liked);
        const ContentModel &third = *movies->at(2);
        // With these fields absent, rating defaults to "0", extension to "mp4" and tmdb to empty.
        // Progress is 0 because 202 has no entry in the map.
        QCOMPARE(third.rating, "0");
        QCOMPARE(third.extension, "mp4");
        QCOMPARE(third.tmdb, "");
        QCOMPARE(third.progress, 0.0);
    }

    void seriesAndChannelsFollowTheirTables()
    {
        XtreamDecoder decoder;
        // Series ids are matched against the second, watched list.
        const std::optional<ContentList> series = decoder.series(Series, ViewingMarks::fromLists({}, {"3001"}));
        QVERIFY(series && series->size() == 1);
        QCOMPARE(series->first()->icon.toString(), "c.jpg");
        QCOMPARE(series->first()->added, "1650000000");
        QCOMPARE(series->first()->trailer, "yt");
        QCOMPARE(series->first()->categoryId, "5");
        QVERIFY(series->first()->watched);

        const std::optional<ChannelList> channels = decoder.channels(Channels, ViewingMarks::fromLists({"11"}, {}));
        QVERIFY(channels && channels->size() == 2);
        // The '=' in the name is removed from the title.
        QCOMPARE(channels->at(0)->title, "UK: NewsHD");
        QVERIFY(channels->at(0)->tvArchive);
        // A channel without container_extension defaults to "ts".
        QCOMPARE(channels->at(0)->containerExtension, "ts");
        QCOMPARE(channels->at(1)->title, "Unknown");
        QVERIFY(!channels->at(1)->tvArchive); // the text "1" is not the number 1
        QVERIFY(channels->at(1)->liked);

        const std::optional<CategoryList> categories =
            decoder.categories(R"([{"category_id":7,"category_name":"News","parent_id":0},{"category_id":"8"}])");
        QVERIFY(categories && categories->size() == 2);
        QCOMPARE(categories->at(0)->id, "7");
        QCOMPARE(categories->at(1)->title, "Unknown");
    }

    void bothReadersGiveTheSameRecords()
    {
        XtreamDecoder decoder;
        const XtreamMappers::MovieMarks movieMarks{ViewingMarks::fromLists({"200"}, {}), {{"201", 0.5}}};
        const ViewingMarks marks = ViewingMarks::fromLists({"10"}, {"3001"});
        // mapArray applies a per-record mapper to a Qt-parsed array. Its rendered output must
        // equal the decoder's for the same input and marks.
        const auto viaQt = XtreamMappers::mapArray(
            qtArray(Movies), [&](const JsonRecord &r) { return XtreamMappers::movie(r, movieMarks); });
        QVERIFY(viaQt);
        QCOMPARE(render(*viaQt), render(*decoder.movies(Movies, movieMarks)));
        const auto seriesViaQt = XtreamMappers::mapArray(
            qtArray(Series), [&](const JsonRecord &r) { return XtreamMappers::series(r, marks); });
        QCOMPARE(render(*seriesViaQt), render(*decoder.series(Series, marks)));
        const auto channelsViaQt = XtreamMappers::mapArray(
            qtArray(Channels), [&](const JsonRecord &r) { return XtreamMappers::channel(r, marks); });
        // The decoder numbers the whole list (unnumbered channels follow the highest number).
        ChannelNumbering numbering;
        for (const auto &record : *channelsViaQt)
            record->number = numbering.take(record->number);
        QCOMPARE(render(*channelsViaQt), render(*decoder.channels(Channels, marks)));
    }

    void unfitAnswersGiveNoList_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // Each row must make movies() return no list: non-JSON text, cut-off JSON, a non-array top
        // level, a non-object element, or an icon or extension of the wrong type. A mistyped
        // stream_type, by contrast, is accepted.
        QTest::newRow("html page") << QByteArray("<html><body>502 Bad Gateway</body></html>");
        QTest::newRow("truncated") << Movies.left(Movies.size() / 2);
        QTest::newRow("object, not array") << QByteArray(R"({"user_info":{"auth":0}})");
        QTest::newRow("element not an object") << QByteArray(R"([{"stream_id":1},2])");
        QTest::newRow("icon of wrong type") << QByteArray(R"([{"stream_id":1,"stream_icon":5}])");
        QTest::newRow("extension of wrong type") << QByteArray(R"([{"stream_id":1,"container_extension":false}])");
        QTest::newRow("empty body") << QByteArray();
    }
    void unfitAnswersGiveNoList()
    {
        QFETCH(QByteArray, answer);
        XtreamDecoder decoder;
        // The "[]" check below gives an empty list rather than no list, which separates a valid
        // empty answer from these failures.
        QVERIFY(!decoder.movies(answer, {}));
        // The decoder stays usable after a failure.
        QCOMPARE(decoder.movies("[]", {})->size(), 0);
    }
};

QTEST_GUILESS_MAIN(XtreamMappersTest)
#include "XtreamMappersTest.moc"
