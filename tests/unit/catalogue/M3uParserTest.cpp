#include "repositories/content/m3u/M3uParser.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

M3uPseudoTitles titles()
{
    return {{"Resume Movies", "ALL", "Favorites"},
            {"Recent Series", "ALL", "Favorites"},
            {"Recent Channels", "ALL", "Favorites"}};
}

M3uCatalogue parse(const QByteArray &text, const M3uMarks &marks = {})
{
    return parseM3uText(text, marks, titles());
}

QByteArray entry(const QByteArray &name, const QByteArray &group, const QByteArray &url, const QByteArray &between = {})
{
    return "#EXTINF:-1 tvg-id=\"x\" tvg-name=\"" + name + "\" tvg-logo=\"logo-" + name + "\" group-title=\"" + group +
           "\"," + name + "\n" + between + url + "\n";
}

QStringList ids(const auto &list)
{
    QStringList out;
    for (const auto &record : list)
        out.append(record->id);
    return out;
}

} // namespace

class M3uParserTest final : public QObject {
    Q_OBJECT

private slots:
    void withoutTvgAttributesEverythingIsEmpty()
    {
        const M3uCatalogue c = parse("#EXTM3U\n#EXTINF:-1,News\nhttp://h/live/u/p/1.ts\n");
        QVERIFY(c.channels.isEmpty() && c.channelCategories.isEmpty() && c.movieCategories.isEmpty());
        QCOMPARE(c.summary().size(), 6);
    }

    void kindFollowsTheUrl_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QString>("kind");
        QTest::newRow("movie path") << QByteArray("http://h/movie/u/p/12.mkv") << "movie";
        QTest::newRow("movies path") << QByteArray("http://h/movies/12.mkv") << "movie";
        QTest::newRow("vod anywhere") << QByteArray("http://h/get.php?type=vod&id=4") << "movie";
        QTest::newRow("=movie") << QByteArray("http://h/x?t=movie") << "movie";
        QTest::newRow("series path") << QByteArray("http://h/series/u/p/7.mp4") << "episod";
        QTest::newRow("live") << QByteArray("http://h/live/u/p/3.ts") << "channel";
        QTest::newRow("rtmp skipped") << QByteArray("rtmp://h/live/3") << "none";
        QTest::newRow("no http skipped") << QByteArray("udp://239.0.0.1:1234") << "none";
    }
    void kindFollowsTheUrl()
    {
        QFETCH(QByteArray, url);
        QFETCH(QString, kind);
        const M3uCatalogue c = parse(entry("Show S01E01", "G", url));
        const QString got = !c.movies.isEmpty()     ? "movie"
                            : !c.series.isEmpty()   ? "episod"
                            : !c.channels.isEmpty() ? "channel"
                                                    : "none";
        QCOMPARE(got, kind);
    }

    void streamUrlIsTheFirstPlainLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("url");
        const QByteArray head = "#EXTINF:-1 tvg-name=\"N\" group-title=\"G\",N";
        QTest::newRow("plain") << head + "\nhttp://h/live/1.ts\n"
                               << "http://h/live/1.ts";
        QTest::newRow("windows line ends") << head + "\r\nhttp://h/live/1.ts\r\n"
                                           << "http://h/live/1.ts";
        QTest::newRow("group option line") << head + "\n#EXTGRP:News\nhttp://h/live/1.ts\n"
                                           << "http://h/live/1.ts";
        QTest::newRow("user agent option") << head + "\n#EXTVLCOPT:http-user-agent=Mozilla\nhttp://h/live/1.ts\n"
                                           << "http://h/live/1.ts";
        QTest::newRow("blank line") << head + "\n\nhttp://h/live/1.ts"
                                    << "http://h/live/1.ts";
        QTest::newRow("later lines ignored") << head + "\nhttp://h/live/1.ts\nhttp://h/live/2.ts\n"
                                             << "http://h/live/1.ts";
        QTest::newRow("no url line") << head + "\n#EXTGRP:News\n"
                                     << "";
    }
    void streamUrlIsTheFirstPlainLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, url);
        const M3uCatalogue c = parse(text);
        QCOMPARE(c.channels.isEmpty() ? QString() : c.channels.first()->m3uUrl.toString(), url);
        if (!url.isEmpty()) {
            QCOMPARE(c.channels.first()->title, "N");
            QCOMPARE(c.channels.first()->categoryId, "G");
        }
    }

    void groupsAndCategories()
    {
        QByteArray text = "#EXTM3U\n";
        text += entry("Chan", "Sports, HD", "http://h/live/1.ts");
        text += entry("Film", "Sports, HD", "http://h/movie/1.mkv");
        text += entry("Show S01E01", "Sports, HD", "http://h/series/1.mp4");
        text += entry("NoGroup", "", "http://h/live/2.ts");
        text += "#EXTINF:-1 tvg-logo=\"l\" group-title=\"Sports, HD\",Display\nhttp://h/live/3.ts\n";
        const M3uCatalogue c = parse(text);
        QCOMPARE(ids(c.channelCategories), QStringList({"recent", "all", "favorites", "Sports", "Uncategorized"}));
        QCOMPARE(ids(c.movieCategories), QStringList({"continue-watching", "all", "favorites", "Sports, HD"}));
        QCOMPARE(ids(c.seriesCategories), QStringList({"recent", "all", "favorites", "Sports"}));
        QCOMPARE(c.channelCategories.first()->title, "Recent Channels");
        QCOMPARE(c.movieCategories.first()->title, "Resume Movies");
        QCOMPARE(c.channels.last()->title, "Unknown"); // the display name after the comma is not used
        QCOMPARE(ids(c.channels), QStringList({"0", "3", "4"}));
        QCOMPARE(ids(c.movies), QStringList({"1"}));
    }

    void consecutiveEpisodesFormSeriesAndSeasons()
    {
        QByteArray text;
        int n = 0;
        for (const char *name : {"Show S01E01", "Show S01E02", "Show S02E01", "Show S10E01", "Other S01E01", "Show E03",
                                 "Show S01E03", "S01E01"})
            text += entry(name, "Drama", "http://h/series/u/p/" + QByteArray::number(n++) + ".mp4");
        const M3uCatalogue c = parse(text);
        QCOMPARE(ids(c.series), QStringList({"Show", "Other", "Show", ""}));
        const auto &show = c.series.first();
        QCOMPARE(show->title, "Show ");
        QStringList seasons;
        for (const auto &season : show->seasons)
            seasons << season->seasonNumber + '/' + season->title;
        QCOMPARE(seasons, QStringList({"1/Season 1", "2/Season 2", "10/Season 10"}));
        QCOMPARE(ids(show->episods), QStringList({"0", "1", "2", "3"}));
        QCOMPARE(show->episods[2]->season, "2");
        QCOMPARE(show->episods[0]->title, "Show S01E01");
        QCOMPARE(show->episods[0]->seriesId, "Show");
        QCOMPARE(show->episods[0]->icon.toString(), "logo-Show S01E01");
        QCOMPARE(ids(c.series[2]->episods), QStringList({"6"})); // "Show E03" (5) was dropped
        QCOMPARE(c.series[3]->title, "Unknown");
    }

    void seriesIdDropsSpacesAndDashes()
    {
        const M3uCatalogue c = parse(entry("My-Big Show S02E05", "D", "http://h/series/1.mp4"));
        QCOMPARE(c.series.first()->id, "MyBigShow");
        QCOMPARE(c.series.first()->title, "My-Big Show ");
    }

    void marksComeFromTheListOfTheOwnKind()
    {
        QByteArray text;
        text += entry("Film", "G", "http://h/movie/0.mkv");
        text += entry("Chan", "G", "http://h/live/1.ts");
        text += entry("Show S01E01", "G", "http://h/series/2.mp4");
        M3uMarks marks;
        marks.movies = ViewingMarks::fromLists({"1"}, {"0"});
        marks.channels = ViewingMarks::fromLists({"1"}, {});
        marks.series = ViewingMarks::fromLists({"Show"}, {});
        marks.episods = ViewingMarks::fromLists({}, {"Show-2"});
        const M3uCatalogue c = parse(text, marks);
        QVERIFY(!c.movies.first()->liked);
        QVERIFY(c.movies.first()->watched);
        QVERIFY(c.channels.first()->liked);
        QVERIFY(c.series.first()->liked);
        QVERIFY(c.series.first()->episods.first()->watched);
        QVERIFY(!c.series.first()->episods.first()->liked);
    }

    void everyDurationStartsAnEntry()
    {
        QByteArray text = "junk before\n";
        text += entry("A", "G", "http://h/live/1.ts");
        text += "#EXTINF:10 tvg-name=\"B\",B\nhttp://h/live/2.ts\n";
        text += "#EXTINF:0 tvg-name=\"Z\",Z\nhttp://h/live/0.ts\n";
        text += "#EXTINF:-2 tvg-name=\"C\" group-title=\"G\",C\nhttp://h/live/3.ts\n";
        text += "#EXTINF:x tvg-name=\"N\",N\nhttp://h/live/4.ts\n"; // no duration: part of C's entry
        const M3uCatalogue c = parse(text);
        QCOMPARE(ids(c.channels), QStringList({"0", "1", "2", "3"}));
        QCOMPARE(c.channels[1]->title, "B");
        QCOMPARE(c.channels[2]->title, "Z");
        QCOMPARE(c.channels[3]->title, "C");
    }

    void recordsKeepTheirTextsWhenThePlaylistTextIsGone()
    {
        M3uCatalogue c;
        qsizetype size = 0;
        {
            QByteArray text = "#EXTM3U\n";
            text += entry("Film", "G", "http://h/movie/0.mkv");
            text += entry("Chan", "G", "http://h/live/1.ts");
            text += entry("Show S01E01", "G", "http://h/series/2.mp4");
            size = text.size();
            c = parse(text);
            text.fill('Z'); // the caller's buffer changes (and detaches): the records keep theirs
        }
        // Freed blocks of that size are likely handed out again; overwrite them.
        const QByteArray reuse(size, 'Z');
        QCOMPARE(c.movies.first()->m3uUrl.toString(), "http://h/movie/0.mkv");
        QCOMPARE(c.movies.first()->icon.toString(), "logo-Film");
        QCOMPARE(c.channels.first()->m3uUrl.toString(), "http://h/live/1.ts");
        QCOMPARE(c.series.first()->episods.first()->m3uUrl.toString(), "http://h/series/2.mp4");
        QCOMPARE(c.series.first()->episods.first()->title, "Show S01E01");
        QVERIFY(!reuse.isEmpty());
    }

    void recordsMatchTheFactories()
    {
        QByteArray text;
        text += entry("Film=X", "G", "http://h/movie/0.mkv");
        text += entry("A=B", "G", "http://h/live/1.ts");
        text += entry("Show S03E01", "G", "http://h/series/2.mp4");
        const M3uCatalogue c = parse(text);
        const auto movie = ContentModel::fromJson(QJsonObject{{"id", "0"},
                                                              {"category_id", "G"},
                                                              {"title", "Film=X"},
                                                              {"icon", "logo-Film=X"},
                                                              {"m3u_url", "http://h/movie/0.mkv"},
                                                              {"liked", false},
                                                              {"watched", false}});
        QCOMPARE(c.movies.first()->toJson(), movie->toJson());
        const auto channel = ChannelModel::fromJson(QJsonObject{{"stream_id", "1"},
                                                                {"name", "A=B"},
                                                                {"stream_icon", "logo-A=B"},
                                                                {"category_id", "G"},
                                                                {"m3u_url", "http://h/live/1.ts"}});
        QCOMPARE(c.channels.first()->toJson(), channel->toJson());
        QCOMPARE(c.channels.first()->title, "AB");
        const auto episod = EpisodModel::fromJson(QJsonObject{{"id", "2"},
                                                              {"series_id", "Show"},
                                                              {"title", "Show S03E01"},
                                                              {"movie_image", "logo-Show S03E01"},
                                                              {"season", "3"},
                                                              {"m3u_url", "http://h/series/2.mp4"}});
        QCOMPARE(c.series.first()->episods.first()->toJson(), episod->toJson());
    }

    void brokenBytesDoNotHurt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("cut attribute") << QByteArray("#EXTINF:-1 tvg-name=\"abc");
        QTest::newRow("marker at end") << QByteArray("tvg-#EXTINF:-");
        QTest::newRow("marker and digit only") << QByteArray("tvg-#EXTINF:-1");
        QTest::newRow("S at end of name") << QByteArray("#EXTINF:-1 tvg-name=\"X S0\"\nhttp://h/series/1\n");
        QTest::newRow("invalid utf8") << QByteArray("#EXTINF:-1 tvg-name=\"\xff\xfe\"\nhttp://h/live/\xc3\n");
    }
    void brokenBytesDoNotHurt()
    {
        QFETCH(QByteArray, text);
        const M3uCatalogue c = parse(text);
        QVERIFY(c.movies.size() + c.series.size() + c.channels.size() <= 1);
    }
};

QTEST_GUILESS_MAIN(M3uParserTest)
#include "M3uParserTest.moc"
