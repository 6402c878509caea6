/*
 * Checks that each record factory reads a JSON object by per-field type rules, and gives the same
 * record from two readers: QJsonDocument's QJsonObject and a simdjson DOM object, both wrapped in
 * JsonRecord. build maps a kind name to that model's fromJson and toJson, and turns a
 * RecordFormatError into nullopt so a table row can expect rejection. fieldRules runs every row
 * through both readers, then compares the two results with each other and with the expected
 * fields. The remaining tests cover number text and duplicate keys, all-or-nothing list reading
 * with a shared TextPool, and ContentsType names.
 */
#include "core/AppValues.h"
#include "models/CastModel.h"
#include "models/CastMovieModel.h"
#include "models/CategoryModel.h"
#include "models/ChannelModel.h"
#include "models/ContentModel.h"
#include "models/ContentsType.h"
#include "models/EpisodModel.h"
#include "models/PlayListModel.h"
#include "models/ProgramModel.h"
#include "models/RecordList.h"
#include "models/SeasonModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

namespace {

// Builds one record of the named kind and returns its toJson, or nullopt when the factory
// rejected the object.
std::optional<QJsonObject> build(const QString &kind, const JsonRecord &json)
{
    // Built once on first call. Each lambda reads through the pointer fromJson returns and turns
    // the record back into JSON, so the tests check fields only through toJson.
    static const QHash<QString, std::function<QJsonObject(const JsonRecord &)>> factories = {
        {"channel", [](const JsonRecord &j) { return ChannelModel::fromJson(j)->toJson(); }},
        {"content", [](const JsonRecord &j) { return ContentModel::fromJson(j)->toJson(); }},
        {"category", [](const JsonRecord &j) { return CategoryModel::fromJson(j)->toJson(); }},
        {"program", [](const JsonRecord &j) { return ProgramModel::fromJson(j)->toJson(); }},
        {"season", [](const JsonRecord &j) { return SeasonModel::fromJson(j)->toJson(); }},
        {"episod", [](const JsonRecord &j) { return EpisodModel::fromJson(j)->toJson(); }},
        {"cast", [](const JsonRecord &j) { return CastModel::fromJson(j)->toJson(); }},
        {"castMovie", [](const JsonRecord &j) { return CastMovieModel::fromJson(j)->toJson(); }},
        {"playlist", [](const JsonRecord &j) { return PlayListModel::fromJson(j)->toJson(); }},
    };
    // Only RecordFormatError counts as a rejection; any other exception leaves build and fails the
    // test.
    try {
        return factories.value(kind)(json);
    } catch (const RecordFormatError &) {
        return std::nullopt;
    }
}

// Text that fails to parse gives an empty object. fieldRules reads an empty expected object as
// "must be rejected".
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The prefix every cast image field starts with, given the base set in initTestCase plus a fixed
// size segment.
const QString kImageBase = QStringLiteral("https://images.test/t/p/w220_and_h330_face");

} // namespace

class RecordsTest final : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. The cast and castMovie rows build their image fields on this
    // base.
    void initTestCase() { AppValues::instance().tmdbImageUrl = QStringLiteral("https://images.test/t/p/"); }

    // Each row: the record kind, the source object, and either the fields expected in toJson or
    // an empty object when the factory must reject the source. Every row runs through both JSON
    // readers, which must give the same record.
    void fieldRules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QJsonObject>("expected");
        // An empty expected object marks a row whose source the factory must reject.
        const QJsonObject rejected;

        // stream_id 42 comes out as the text "42" and tv_archive 1 as true. stream_type and added
        // are read but are not among the checked output keys.
        QTest::newRow("channel: full") << "channel"
                                       << QByteArray(R"({"stream_id":42,"name":"News HD","stream_icon":"logos/n.png",
                                           "container_extension":"m3u8","tv_archive":1,"category_id":"7",
                                           "stream_type":"live","added":"1700000000"})")
                                       << object(R"({"id":"42","title":"News HD","icon":"logos/n.png",
                                           "containerExtension":"m3u8","tvArchive":true,"categoryId":"7",
                                           "m3uUrl":"","liked":false,"watched":false,"programs":[]})");
        // A missing stream_id gives the text "null", a missing name gives "Unknown", and a missing
        // extension gives "ts".
        QTest::newRow("channel: defaults, id null")
            << "channel" << QByteArray("{}") << object(R"({"id":"null","title":"Unknown","icon":"",
                                                        "containerExtension":"ts","tvArchive":false,"categoryId":""})");
        // Every '=' is removed from the name, so "==A=B==" becomes "AB".
        QTest::newRow("channel: = removed")
            << "channel" << QByteArray(R"({"name":"==A=B=="})") << object(R"({"title":"AB"})");
        QTest::newRow("channel: empty name")
            << "channel" << QByteArray(R"({"name":""})") << object(R"({"title":"Unknown"})");
        QTest::newRow("channel: numeric name")
            << "channel" << QByteArray(R"({"name":2024})") << object(R"({"title":"2024"})");
        // tv_archive is true only for a number equal to 1: the text "1" gives false, 1.0 gives
        // true and 2 gives false.
        QTest::newRow("channel: tv_archive text 1")
            << "channel" << QByteArray(R"({"tv_archive":"1"})") << object(R"({"tvArchive":false})");
        QTest::newRow("channel: tv_archive 1.0")
            << "channel" << QByteArray(R"({"tv_archive":1.0})") << object(R"({"tvArchive":true})");
        QTest::newRow("channel: tv_archive 2")
            << "channel" << QByteArray(R"({"tv_archive":2})") << object(R"({"tvArchive":false})");
        // A numeric category id becomes its text, and null becomes an empty string.
        QTest::newRow("channel: numeric category")
            << "channel" << QByteArray(R"({"category_id":12})") << object(R"({"categoryId":"12"})");
        QTest::newRow("channel: null category")
            << "channel" << QByteArray(R"({"category_id":null})") << object(R"({"categoryId":""})");
        QTest::newRow("channel: null icon")
            << "channel" << QByteArray(R"({"stream_icon":null})") << object(R"({"icon":""})");
        // A null stream_type is accepted; only the default title is checked.
        QTest::newRow("channel: stream_type null")
            << "channel" << QByteArray(R"({"stream_type":null})") << object(R"({"title":"Unknown"})");
        QTest::newRow("channel: liked") << "channel" << QByteArray(R"({"liked":true,"watched":true})")
                                        << object(R"({"liked":true,"watched":true})");
        // These four rows give a field a value of the wrong JSON type, and the factory must reject
        // the whole object.
        QTest::newRow("channel: numeric icon") << "channel" << QByteArray(R"({"stream_icon":5})") << rejected;
        QTest::newRow("channel: numeric stream_type") << "channel" << QByteArray(R"({"stream_type":1})") << rejected;
        QTest::newRow("channel: array extension")
            << "channel" << QByteArray(R"({"container_extension":[]})") << rejected;
        QTest::newRow("channel: liked as text") << "channel" << QByteArray(R"({"liked":"true"})") << rejected;

        // category_id 3 and tmdb 603 become text. Only the keys listed in expected are compared,
        // so m3u_url and rating5 go unchecked here.
        QTest::newRow("content: full") << "content"
                                       << QByteArray(R"({"id":"m1","category_id":3,"title":"Film","icon":"p.jpg",
                                           "rating":"7.1","extension":"mkv","added":"1690000000","m3u_url":"",
                                           "trailer":"abc","tmdb":603,"liked":true,"progress":0.25,"rating5":"3.5"})")
                                       << object(R"({"id":"m1","categoryId":"3","title":"Film","icon":"p.jpg",
                                           "rating":"7.1","extension":"mkv","added":"1690000000","trailer":"abc",
                                           "tmdb":"603","liked":true,"watched":false,"progress":0.25,
                                           "seasons":[],"episods":[]})");
        // Defaults are the text "0.0" for rating, "0" for added and the number 0 for progress.
        QTest::newRow("content: defaults")
            << "content" << QByteArray("{}") << object(R"({"id":"null","categoryId":"","title":"Unknown","rating":"0.0",
                                               "extension":"","added":"0","tmdb":"","progress":0})");
        // An empty added string falls back to "0", just like a missing one.
        QTest::newRow("content: empty added")
            << "content" << QByteArray(R"({"added":""})") << object(R"({"added":"0"})");
        QTest::newRow("content: numeric added")
            << "content" << QByteArray(R"({"added":1700000000})") << object(R"({"added":"1700000000"})");
        QTest::newRow("content: integer progress")
            << "content" << QByteArray(R"({"progress":1})") << object(R"({"progress":1})");
        // rating and rating5 must be text and progress must be a number; the opposite type is
        // rejected.
        QTest::newRow("content: numeric rating") << "content" << QByteArray(R"({"rating":7.5})") << rejected;
        QTest::newRow("content: numeric rating5") << "content" << QByteArray(R"({"rating5":4})") << rejected;
        QTest::newRow("content: text progress") << "content" << QByteArray(R"({"progress":"0.5"})") << rejected;

        QTest::newRow("category") << "category" << QByteArray(R"({"id":5,"title":"Sports"})")
                                  << object(R"({"id":"5","title":"Sports"})");
        // Objects and arrays are written as compact JSON with keys in order.
        QTest::newRow("category: object id")
            << "category" << QByteArray("{\"id\":{\"b\":[1,2.5,\"x\\\"y\"],\"a\":null}}")
            << QJsonObject{{"id", "{\"a\":null,\"b\":[1,2.5,\"x\\\"y\"]}"}, {"title", "Unknown"}};
        // A boolean id is written as the text "false".
        QTest::newRow("category: bool id")
            << "category" << QByteArray(R"({"id":false})") << object(R"({"id":"false"})");

        // A numeric stop_timestamp becomes "200" and has_archive 1 becomes true. channel_id is
        // read but not checked.
        QTest::newRow("program: number 1")
            << "program" << QByteArray(R"({"id":"9","title":"VGl0bGU=","start_timestamp":"100",
                                               "stop_timestamp":200,"description":"","has_archive":1,"channel_id":"4"})")
            << object(R"({"id":"9","title":"VGl0bGU=","startTimestamp":"100",
                                               "stopTimestamp":"200","description":"","hasArchive":true})");
        // For has_archive the text "1" counts as true, but the text "true" does not.
        QTest::newRow("program: text 1") << "program" << QByteArray(R"({"description":"","has_archive":"1"})")
                                         << object(R"({"hasArchive":true})");
        QTest::newRow("program: text true") << "program" << QByteArray(R"({"description":"","has_archive":"true"})")
                                            << object(R"({"hasArchive":false})");
        // With no start_timestamp the field comes out as the text "null".
        QTest::newRow("program: no flag") << "program" << QByteArray(R"({"description":""})")
                                          << object(R"({"hasArchive":false,"startTimestamp":"null"})");
        // description is required and must not be null; the program factory rejects both of these
        // rows.
        QTest::newRow("program: no description") << "program" << QByteArray(R"({"id":1})") << rejected;
        QTest::newRow("program: null description") << "program" << QByteArray(R"({"description":null})") << rejected;

        // name becomes title and season_number 2 becomes "2". A null cover_big is accepted.
        QTest::newRow("season") << "season" << QByteArray(R"({"name":"Season 2","cover":"c.jpg","season_number":2,
                                    "releaseDate":"2020","cover_big":null})")
                                << object(R"({"title":"Season 2","cover":"c.jpg","seasonNumber":"2"})");
        QTest::newRow("season: numeric releaseDate") << "season" << QByteArray(R"({"releaseDate":2020})") << rejected;

        QTest::newRow("episod: defaults") << "episod" << QByteArray(R"({"id":77,"series_id":5})")
                                          << object(R"({"id":"77","seriesId":"5","title":"Unknown","icon":"",
                                              "season":"1","extension":"mp4","overview":"","progress":0})");
        // A null season falls back to "1", and a missing series_id gives "null".
        QTest::newRow("episod: null season")
            << "episod" << QByteArray(R"({"season":null})") << object(R"({"season":"1","seriesId":"null"})");
        QTest::newRow("episod: numeric season") << "episod" << QByteArray(R"({"season":3,"container_extension":"avi"})")
                                                << object(R"({"season":"3","extension":"avi"})");

        // Without profile_path the image is just the base. popularity is read but not checked.
        QTest::newRow("cast: no profile") << "cast" << QByteArray(R"({"id":31,"name":"Actor","popularity":3.2})")
                                          << QJsonObject{{"id", "31"}, {"name", "Actor"}, {"profileImage", kImageBase}};
        QTest::newRow("cast: profile") << "cast" << QByteArray(R"({"id":1,"profile_path":"/p.jpg"})")
                                       << QJsonObject{{"profileImage", kImageBase + "/p.jpg"}};

        // vote_average 8.25 is written as the text "8.25".
        QTest::newRow("cast movie") << "castMovie"
                                    << QByteArray(R"({"id":603,"title":"T","poster_path":"/x.jpg","overview":"o",
                                        "release_date":"1999-03-31","key":"k","vote_average":8.25})")
                                    << QJsonObject{{"id", "603"},
                                                   {"title", "T"},
                                                   {"posterImage", kImageBase + "/x.jpg"},
                                                   {"overview", "o"},
                                                   {"releaseDate", "1999-03-31"},
                                                   {"key", "k"},
                                                   {"voteAverage", "8.25"}};
        QTest::newRow("cast movie: defaults") << "castMovie" << QByteArray("{}")
                                              << QJsonObject{{"id", "null"},
                                                             {"title", ""},
                                                             {"posterImage", kImageBase},
                                                             {"voteAverage", "0.0"},
                                                             {"releaseDate", ""}};

        // is_protected 1 becomes true, and a null expire_date is accepted.
        QTest::newRow("playlist: number 1") << "playlist" << QByteArray(R"({"id":3,"url":"h/get.php","name":"Home",
                                                "is_protected":1,"expire_date":null})")
                                            << object(R"({"id":"3","url":"h/get.php","title":"Home",
                                                "isProtected":true})");
        // For is_protected the text "1" gives true and the text "0" gives false.
        QTest::newRow("playlist: text 1") << "playlist" << QByteArray(R"({"url":"u","is_protected":"1"})")
                                          << object(R"({"isProtected":true,"title":"Unknown"})");
        QTest::newRow("playlist: text 0")
            << "playlist" << QByteArray(R"({"url":"u","is_protected":"0"})") << object(R"({"isProtected":false})");
        // url is required and must be text.
        QTest::newRow("playlist: no url") << "playlist" << QByteArray(R"({"id":1})") << rejected;
        QTest::newRow("playlist: numeric url") << "playlist" << QByteArray(R"({"url":1})") << rejected;
    }

    // Parses the source with both readers and builds a record from each. Both must agree on
    // acceptance. A rejection row stops after that check; otherwise the records must match each
    // other and every expected key.
    void fieldRules()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, source);
        QFETCH(QJsonObject, expected);

        QJsonParseError error;
        const QJsonObject qtObject = QJsonDocument::fromJson(source, &error).object();
        // Makes sure a malformed source fails here instead of passing as a rejection.
        QCOMPARE(error.error, QJsonParseError::NoError);
        const std::optional<QJsonObject> fromQt = build(kind, JsonRecord(qtObject));

        // simdjson DOM values point into the parser's buffer, so parser must stay alive while
        // simdObject is read.
        simdjson::dom::parser parser;
        simdjson::dom::object simdObject;
        QCOMPARE(parser.parse(source.constData(), size_t(source.size())).get(simdObject), simdjson::SUCCESS);
        const std::optional<QJsonObject> fromSimd = build(kind, JsonRecord(simdObject));

        QCOMPARE(fromSimd.has_value(), fromQt.has_value());
        if (expected.isEmpty()) {
            QVERIFY2(!fromQt, "the factory accepted a value of the wrong type");
            return;
        }
        QVERIFY2(fromQt, "the factory rejected a valid object");
        // Checks the whole record from both readers first, then compares only the keys that
        // expected lists.
        QCOMPARE(*fromSimd, *fromQt);
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(fromQt->value(it.key()), it.value());
    }

    // Whole numbers written with a fraction or exponent, and duplicate keys, read the same through
    // both readers (QJsonDocument folds 7.0 into 7 and keeps the last of duplicate keys).
    void readersAgreeOnNumbersAndDuplicates()
    {
        // 7.0 and 1e3 are whole numbers written with a fraction or an exponent. title is given
        // twice, and added exceeds the signed 64-bit range.
        const QByteArray source = R"({"id":7.0,"title":"first","title":"second","tmdb":1e3,"rating":"9",
            "category_id":-0.5,"added":12345678901234567890})";
        const QJsonObject qtObject = QJsonDocument::fromJson(source).object();
        simdjson::dom::parser parser;
        simdjson::dom::object simdObject;
        QCOMPARE(parser.parse(source.constData(), size_t(source.size())).get(simdObject), simdjson::SUCCESS);
        const QJsonObject a = ContentModel::fromJson(JsonRecord(qtObject))->toJson();
        const QJsonObject b = ContentModel::fromJson(JsonRecord(simdObject))->toJson();
        QCOMPARE(b, a);
        // Traced: 7.0 gives "7", the second title wins, 1e3 gives "1000", and -0.5 keeps its
        // fraction.
        QCOMPARE(a.value("id").toString(), "7");
        QCOMPARE(a.value("title").toString(), "second");
        QCOMPARE(a.value("tmdb").toString(), "1000");
        QCOMPARE(a.value("categoryId").toString(), "-0.5");
    }

    void listsAreAllOrNothing()
    {
        // good holds two valid channels. In badField the second element has a numeric icon, and in
        // badElement the second element is a string.
        const QByteArray good = R"([{"stream_id":1,"category_id":"5"},{"stream_id":2,"category_id":"5"}])";
        const QByteArray badField = R"([{"stream_id":1},{"stream_id":2,"stream_icon":7}])";
        const QByteArray badElement = R"([{"stream_id":1},"channel"])";

        simdjson::dom::parser parser;
        // Reusing parser invalidates the previous array, which is only used within its own
        // iteration.
        for (const QByteArray &text : {good, badField, badElement}) {
            const auto fromQt = recordsFromArray<ChannelModel>(QJsonDocument::fromJson(text).array());
            simdjson::dom::array array;
            QCOMPARE(parser.parse(text.constData(), size_t(text.size())).get(array), simdjson::SUCCESS);
            const auto fromSimd = recordsFromArray<ChannelModel>(array);
            // One bad element or field empties the whole result for both readers, not just that
            // element.
            QCOMPARE(fromQt.has_value(), text == good);
            QCOMPARE(fromSimd.has_value(), text == good);
        }

        // Repeated values share one copy when a pool is given.
        TextPool pool;
        simdjson::dom::array array;
        QCOMPARE(parser.parse(good.constData(), size_t(good.size())).get(array), simdjson::SUCCESS);
        const auto channels = recordsFromArray<ChannelModel>(array, &pool);
        QVERIFY(channels && channels->size() == 2);
        QCOMPARE(channels->at(0)->categoryId, "5");
        // Equal data pointers show that both channels hold one shared copy of "5".
        QCOMPARE(channels->at(0)->categoryId.constData(), channels->at(1)->categoryId.constData());
        QCOMPARE(channels->at(1)->id, "2");
    }

    void contentsTypeNamesRoundTrip()
    {
        // Each name must map to a type and back to the same text.
        for (const char *name : {"movie", "episod", "series", "channel", "program", "none", "m3u", "file"}) {
            const std::optional<ContentsType> type = contentsTypeFromName(name);
            QVERIFY2(type, name);
            QCOMPARE(contentsTypeName(*type), QString::fromLatin1(name));
        }
        // Near-miss names such as "movies" give nullopt instead of the closest type.
        QVERIFY(!contentsTypeFromName("movies"));
    }
};

// Builds main with a QCoreApplication, which is enough because no test needs widgets.
QTEST_GUILESS_MAIN(RecordsTest)
#include "RecordsTest.moc"
