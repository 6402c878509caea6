/*
 * Tests parseM3uText, which turns playlist text into CatalogueLists: channels, movies and series,
 * each with its categories. parse() supplies fixed pseudo-category titles and optional viewing
 * marks. entry() writes one #EXTINF block with tvg-id "x", a tvg-name, a logo and a group, then
 * optional lines and the stream address. The tests fix how an entry's kind follows its address,
 * which line is the address, how groups become categories, and how consecutive episode names form
 * series and seasons. They also cover where marks, request headers, catch-up rules and channel
 * numbers come from, and that records stay whole after the input buffer is gone.
 */
#include "repositories/content/m3u/M3uParser.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Triples for movies, series and channels in that order; the first of each becomes the first
// pseudo category's title, as groupsAndCategories checks for channels and movies.
M3uPseudoTitles titles()
{
    return {{"Resume Movies", "ALL", "Favorites"},
            {"Recent Series", "ALL", "Favorites"},
            {"Recent Channels", "ALL", "Favorites"}};
}

// Parses without user settings, so only the playlist's own headers can reach the records.
CatalogueLists parse(const QByteArray &text, const M3uMarks &marks = {})
{
    return parseM3uText(text, marks, titles());
}

// The tvg-name gives the record's title, and the logo is "logo-" plus the name, which later tests
// compare; `between` holds lines placed between #EXTINF and the address.
QByteArray entry(const QByteArray &name, const QByteArray &group, const QByteArray &url, const QByteArray &between = {})
{
    return "#EXTINF:-1 tvg-id=\"x\" tvg-name=\"" + name + "\" tvg-logo=\"logo-" + name + "\" group-title=\"" + group +
           "\"," + name + "\n" + between + url + "\n";
}

// Collects each record's id in list order; works for any list of pointers to records that have an
// id.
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
    // An entry with no tvg attributes gives no records, yet summary() still has six entries.
    void withoutTvgAttributesEverythingIsEmpty()
    {
        const CatalogueLists c = parse("#EXTM3U\n#EXTINF:-1,News\nhttp://h/live/u/p/1.ts\n");
        QVERIFY(c.channels.isEmpty() && c.channelCategories.isEmpty() && c.movieCategories.isEmpty());
        QCOMPARE(c.summary().size(), 6);
    }

    // Each row maps an address to the list its entry is expected in: movie or movies paths, "vod"
    // anywhere or "=movie" give a movie, a series path an episode, other http addresses a channel;
    // other schemes are skipped.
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
    // The name is episode-shaped so that the series row can form a series; the kind is read from
    // whichever list is non-empty.
    void kindFollowsTheUrl()
    {
        QFETCH(QByteArray, url);
        QFETCH(QString, kind);
        const CatalogueLists c = parse(entry("Show S01E01", "G", url));
        const QString got = !c.movies.isEmpty()     ? "movie"
                            : !c.series.isEmpty()   ? "episod"
                            : !c.channels.isEmpty() ? "channel"
                                                    : "none";
        QCOMPARE(got, kind);
    }

    // The address is the first line after #EXTINF that is neither blank nor a # option, with CR
    // and any "|" suffix removed; an entry with no such line, or whose part before "|" is not
    // http, gives no channel.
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
        QTest::newRow("headers after the address") << head + "\nhttp://h/live/1.ts|User-Agent=A%2F1\n"
                                                   << "http://h/live/1.ts";
        // "http" only in the headers after "|": the address itself is no web address.
        QTest::newRow("http only after the bar") << head + "\nudp://x/1|Referer=http%3A%2F%2Fr%2F\n"
                                                 << "";
    }
    // An empty expected address means no channel at all; otherwise the title comes from tvg-name
    // and the category from group-title.
    void streamUrlIsTheFirstPlainLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, url);
        const CatalogueLists c = parse(text);
        QCOMPARE(c.channels.isEmpty() ? QString() : c.channels.first()->m3uUrl.toString(), url);
        if (!url.isEmpty()) {
            QCOMPARE(c.channels.first()->title, "N");
            QCOMPARE(c.channels.first()->categoryId, "G");
        }
    }

    // Indices are 0 Chan, 1 Film, 2 episode, 3 NoGroup and 4 the nameless entry, so record ids are
    // playlist positions.
    void groupsAndCategories()
    {
        QByteArray text = "#EXTM3U\n";
        text += entry("Chan", "Sports, HD", "http://h/live/1.ts");
        text += entry("Film", "Sports, HD", "http://h/movie/1.mkv");
        text += entry("Show S01E01", "Sports, HD", "http://h/series/1.mp4");
        text += entry("NoGroup", "", "http://h/live/2.ts");
        text += "#EXTINF:-1 tvg-logo=\"l\" group-title=\"Sports, HD\",Display\nhttp://h/live/3.ts\n";
        // Channel and series categories keep only the part of the group before the comma, while
        // movies keep the whole group; an empty group becomes Uncategorized; each list begins with
        // the recent or continue-watching, all and favorites pseudo categories. An entry without
        // tvg-name gets the title Unknown.
        const CatalogueLists c = parse(text);
        QCOMPARE(ids(c.channelCategories), QStringList({"recent", "all", "favorites", "Sports", "Uncategorized"}));
        QCOMPARE(ids(c.movieCategories), QStringList({"continue-watching", "all", "favorites", "Sports, HD"}));
        QCOMPARE(ids(c.seriesCategories), QStringList({"recent", "all", "favorites", "Sports"}));
        QCOMPARE(c.channelCategories.first()->title, "Recent Channels");
        QCOMPARE(c.movieCategories.first()->title, "Resume Movies");
        QCOMPARE(c.channels.last()->title, "Unknown"); // the display name after the comma is not used
        QCOMPARE(ids(c.channels), QStringList({"0", "3", "4"}));
        QCOMPARE(ids(c.movies), QStringList({"1"}));
    }

    // Entries 0 to 7 in order; "Show E03" at 5 has no season and is dropped, and "Show S01E03" at
    // 6 is not next to the other Show episodes, so it starts a second Show series.
    void consecutiveEpisodesFormSeriesAndSeasons()
    {
        QByteArray text;
        int n = 0;
        for (const char *name : {"Show S01E01", "Show S01E02", "Show S02E01", "Show S10E01", "Other S01E01", "Show E03",
                                 "Show S01E03", "S01E01"})
            text += entry(name, "Drama", "http://h/series/u/p/" + QByteArray::number(n++) + ".mp4");
        // A series id is the part of the name before the SxxEyy marker without spaces, while the
        // title keeps its trailing space; the last entry has an empty prefix and gets the title
        // Unknown. Seasons lose leading zeros and keep first-seen order, 1, 2 and 10.
        const CatalogueLists c = parse(text);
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

    // Spaces and dashes are removed only from the id; the title keeps them.
    void seriesIdDropsSpacesAndDashes()
    {
        const CatalogueLists c = parse(entry("My-Big Show S02E05", "D", "http://h/series/1.mp4"));
        QCOMPARE(c.series.first()->id, "MyBigShow");
        QCOMPARE(c.series.first()->title, "My-Big Show ");
    }

    // fromLists takes the liked ids and then the watched ids. The movie (id 0) is watched but not
    // liked even though the channel list likes id 1, so each kind reads only its own marks; series
    // marks use the series id, and episode marks use "<seriesId>-<episode id>".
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
        const CatalogueLists c = parse(text, marks);
        QVERIFY(!c.movies.first()->liked);
        QVERIFY(c.movies.first()->watched);
        QVERIFY(c.channels.first()->liked);
        QVERIFY(c.series.first()->liked);
        QVERIFY(c.series.first()->episods.first()->watched);
        QVERIFY(!c.series.first()->episods.first()->liked);
    }

    // An #EXTINF followed by an integer duration (negative, zero or positive) starts an entry;
    // "#EXTINF:x" does not, so its lines join C's entry, which keeps its first address. Text
    // before the first entry is ignored, and ids count entries, not lines.
    void everyDurationStartsAnEntry()
    {
        QByteArray text = "junk before\n";
        text += entry("A", "G", "http://h/live/1.ts");
        text += "#EXTINF:10 tvg-name=\"B\",B\nhttp://h/live/2.ts\n";
        text += "#EXTINF:0 tvg-name=\"Z\",Z\nhttp://h/live/0.ts\n";
        text += "#EXTINF:-2 tvg-name=\"C\" group-title=\"G\",C\nhttp://h/live/3.ts\n";
        text += "#EXTINF:x tvg-name=\"N\",N\nhttp://h/live/4.ts\n"; // no duration: part of C's entry
        const CatalogueLists c = parse(text);
        QCOMPARE(ids(c.channels), QStringList({"0", "1", "2", "3"}));
        QCOMPARE(c.channels[1]->title, "B");
        QCOMPARE(c.channels[2]->title, "Z");
        QCOMPARE(c.channels[3]->title, "C");
    }

    // The buffer is overwritten and freed before the records are read, and a buffer of the same
    // size is allocated so that reused memory would show up as Z's in any text the records still
    // shared with it.
    void recordsKeepTheirTextsWhenThePlaylistTextIsGone()
    {
        CatalogueLists c;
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
        // Uses reuse, so the buffer stays allocated through the comparisons above.
        QVERIFY(!reuse.isEmpty());
    }

    // Each parsed record must serialise the same as the model built by its fromJson factory from
    // the same fields, so both routes stay interchangeable; "=" in names tests that values are not
    // split there.
    void recordsMatchTheFactories()
    {
        QByteArray text;
        text += entry("Film=X", "G", "http://h/movie/0.mkv");
        text += entry("A=B", "G", "http://h/live/1.ts");
        text += entry("Show S03E01", "G", "http://h/series/2.mp4");
        const CatalogueLists c = parse(text);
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
                                                                {"epg_channel_id", "x"},
                                                                {"num", "1"},
                                                                {"m3u_url", "http://h/live/1.ts"}});
        QCOMPARE(c.channels.first()->toJson(), channel->toJson());
        // The parser's channel title reads AB, yet its JSON equals that of a channel built from
        // the name A=B.
        QCOMPARE(c.channels.first()->title, "AB");
        const auto episod = EpisodModel::fromJson(QJsonObject{{"id", "2"},
                                                              {"series_id", "Show"},
                                                              {"title", "Show S03E01"},
                                                              {"movie_image", "logo-Show S03E01"},
                                                              {"season", "3"},
                                                              {"m3u_url", "http://h/series/2.mp4"}});
        QCOMPARE(c.series.first()->episods.first()->toJson(), episod->toJson());
    }

    // Truncated attributes, a marker cut off at the end, a season marker at the end of a name and
    // invalid UTF-8 must not crash the parse and give at most one record.
    void brokenBytesDoNotHurt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("cut attribute") << QByteArray("#EXTINF:-1 tvg-name=\"abc");
        QTest::newRow("marker at end") << QByteArray("tvg-#EXTINF:-");
        QTest::newRow("marker and digit only") << QByteArray("tvg-#EXTINF:-1");
        QTest::newRow("S at end of name") << QByteArray("#EXTINF:-1 tvg-name=\"X S0\"\nhttp://h/series/1\n");
        QTest::newRow("invalid utf8") << QByteArray("#EXTINF:-1 tvg-name=\"\xff\xfe\"\nhttp://h/live/\xc3\n");
    }
    // Only checks that the parse completes and bounds the record count; field values of broken
    // input are not fixed.
    void brokenBytesDoNotHurt()
    {
        QFETCH(QByteArray, text);
        const CatalogueLists c = parse(text);
        QVERIFY(c.movies.size() + c.series.size() + c.channels.size() <= 1);
    }

    // Request headers from every place a playlist puts them; the entry's own over the header
    // line's over the user's, and the "|" suffix is not part of the address.
    void channelHeaders()
    {
        // Entries in order: VLC options (colon and double-dash forms), percent-encoded pairs after
        // "|", an #EXTHTTP JSON object, a user-agent attribute, none at all, and a broken JSON
        // line with a header value that carries an encoded CR LF.
        const QByteArray text =
            "#EXTM3U user-agent=\"Line/1\" referrer=\"http://line/\"\n"
            "#EXTINF:-1 tvg-name=\"Vlc\" group-title=\"G\",Vlc\n"
            "#EXTVLCOPT:http-user-agent=Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko)\n"
            "#EXTVLCOPT--http-referrer=http://vlc/\n"
            "#EXTVLCOPT:http-origin=http://origin\n"
            "http://h/live/1.ts\n"
            "#EXTINF:-1 tvg-name=\"Pipe\" group-title=\"G\",Pipe\n"
            "http://h/live/2.ts|User-Agent=Pipe%2F2%20(a%2C%20b)&Referer=http%3A%2F%2Fpipe%2F&X-Key=v%26w\n"
            "#EXTINF:-1 tvg-name=\"Json\" group-title=\"G\",Json\n"
            "#EXTHTTP:{\"User-Agent\":\"Json/3\",\"Cookie\":\"a=1; b=2\",\"X-List\":\"one, two\"}\n"
            "http://h/live/3.ts\n"
            "#EXTINF:-1 tvg-name=\"Inf\" user-agent=\"Inf/4\" group-title=\"G\",Inf\n"
            "http://h/live/4.ts\n"
            "#EXTINF:-1 tvg-name=\"Plain\" group-title=\"G\",Plain\n"
            "http://h/live/5.ts\n"
            "#EXTINF:-1 tvg-name=\"Bad\" group-title=\"G\",Bad\n"
            "#EXTHTTP:{not json\n"
            "http://h/live/6.ts|X-Evil=a%0D%0AHost: x\n";
        // The user's settings rank below the playlist header line and the entry's own headers.
        M3uUserSettings user;
        user.userAgent = "User/9";
        user.referrer = "http://user/";
        const CatalogueLists c = parseM3uText(text, {}, titles(), user);
        QCOMPARE(c.channels.size(), 6);
        // A channel without a stream record gets an empty StreamHeaders, so every lookup below is
        // safe.
        const auto headers = [&](int i) {
            return c.channels[i]->stream ? c.channels[i]->stream->headers : StreamHeaders{};
        };
        QCOMPARE(headers(0).value("User-Agent"),
                 QByteArray("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko)"));
        // Names are looked up regardless of case, and VLC's http-referrer spelling is stored as
        // Referer.
        QCOMPARE(headers(0).value("referer"), QByteArray("http://vlc/"));
        QCOMPARE(headers(0).value("Origin"), QByteArray("http://origin"));
        QCOMPARE(c.channels[1]->m3uUrl, "http://h/live/2.ts");
        // Pipe values are percent-decoded: %2F gives "/", %20 a space, %2C a comma and %26 an "&".
        QCOMPARE(headers(1).value("User-Agent"), QByteArray("Pipe/2 (a, b)"));
        QCOMPARE(headers(1).value("Referer"), QByteArray("http://pipe/"));
        QCOMPARE(headers(1).value("X-Key"), QByteArray("v&w"));
        // JSON values are kept whole, including ";" and ",".
        QCOMPARE(headers(2).value("User-Agent"), QByteArray("Json/3"));
        QCOMPARE(headers(2).value("Cookie"), QByteArray("a=1; b=2"));
        QCOMPARE(headers(2).value("X-List"), QByteArray("one, two"));
        // Merging is per header: the entry's JSON sets User-Agent, and the header line still
        // supplies Referer.
        QCOMPARE(headers(2).value("Referer"), QByteArray("http://line/"));
        QCOMPARE(headers(3).value("User-Agent"), QByteArray("Inf/4"));
        // Without its own, a channel has the header line's (over the user's).
        QCOMPARE(headers(4).value("User-Agent"), QByteArray("Line/1"));
        QCOMPARE(headers(4).value("Referer"), QByteArray("http://line/"));
        // A broken object is ignored, and a value that would start a new header line is dropped.
        QCOMPARE(c.channels[5]->m3uUrl, "http://h/live/6.ts");
        QVERIFY(!headers(5).has("X-Evil"));
        QCOMPARE(headers(5).value("User-Agent"), QByteArray("Line/1"));

        // Only the user's when the playlist names none.
        const CatalogueLists plain =
            parseM3uText("#EXTM3U\n#EXTINF:-1 tvg-name=\"P\",P\nhttp://h/p.ts\n", {}, titles(), user);
        // A playlist with no headers of its own passes the user's settings through.
        QCOMPARE(plain.channels[0]->stream->headers.value("User-Agent"), QByteArray("User/9"));
        QCOMPARE(plain.channels[0]->stream->headers.value("Referer"), QByteArray("http://user/"));
        // And nothing at all without any.
        QVERIFY(!parse("#EXTM3U\n#EXTINF:-1 tvg-name=\"P\",P\nhttp://h/p.ts\n").channels[0]->stream);
    }

    // Catch-up rules of the entry over the header's; the older spellings of the days.
    void catchupAttributes()
    {
        // The header line sets append mode, a source, five days and a one-hour shift. Own
        // overrides the type, days, correction and shift but keeps the header's source; Old uses
        // timeshift with an empty catchup; Rec uses tvg-rec with its own source.
        const QByteArray text =
            "#EXTM3U catchup=\"append\" catchup-source=\"?utc={utc}\" catchup-days=\"5\" tvg-shift=\"+1\"\n"
            "#EXTINF:-1 tvg-name=\"Header\" group-title=\"G\",Header\n"
            "http://h/1.ts\n"
            "#EXTINF:-1 tvg-name=\"Own\" catchup-type=\"Flussonic\" catchup-days=\"2\" catchup-correction=\"-0.5\" "
            "tvg-shift=\"2\" group-title=\"G\",Own\n"
            "http://h/2/mpegts\n"
            "#EXTINF:-1 tvg-name=\"Old\" timeshift=\"3\" catchup=\"\" group-title=\"G\",Old\n"
            "http://h/3.ts\n"
            "#EXTINF:-1 tvg-name=\"Rec\" tvg-rec=\"4\" catchup=\"default\" "
            "catchup-source=\"http://a/{utc}\" group-title=\"G\",Rec\n"
            "http://h/4.ts\n";
        const CatalogueLists c = parse(text);
        QCOMPARE(c.channels.size(), 4);
        const ChannelCatchup &header = c.channels[0]->stream->catchup;
        QCOMPARE(header.mode, QStringLiteral("append"));
        QCOMPARE(header.source, QStringLiteral("?utc={utc}"));
        QCOMPARE(header.days, 5);
        // tvg-shift is in hours: "+1" gives 60 minutes, and "2" gives 120 below.
        QCOMPARE(header.shiftMinutes, 60);
        // The header's catch-up rules are enough to mark a channel as having an archive.
        QVERIFY(c.channels[0]->tvArchive);
        const ChannelCatchup &own = c.channels[1]->stream->catchup;
        // The type name is stored lower-cased.
        QCOMPARE(own.mode, QStringLiteral("flussonic"));
        QCOMPARE(own.source, QStringLiteral("?utc={utc}"));
        QCOMPARE(own.days, 2);
        // A correction of "-0.5" hours becomes -30 minutes.
        QCOMPARE(own.correctionMinutes, -30);
        QCOMPARE(own.shiftMinutes, 120);
        // "timeshift" days are shift mode when no other mode is named (an empty one counts as none).
        QCOMPARE(c.channels[2]->stream->catchup.mode, QStringLiteral("shift"));
        QCOMPARE(c.channels[2]->stream->catchup.days, 3);
        QCOMPARE(c.channels[3]->stream->catchup.days, 4);
        QCOMPARE(c.channels[3]->stream->catchup.source, QStringLiteral("http://a/{utc}"));
        // Neighbours with the same rules share one record.
        const CatalogueLists same = parse("#EXTM3U catchup=\"shift\" catchup-days=\"1\"\n" +
                                        entry("A", "G", "http://h/a.ts") + entry("B", "G", "http://h/b.ts"));
        // Shared by pointer, not only equal in value.
        QCOMPARE(same.channels[0]->stream.get(), same.channels[1]->stream.get());
    }

    // Numbers: the first "tvg-chno" / "channel-number" / "tvg-lcn" wins; a channel without one, or
    // with one an earlier channel has, follows the highest number so far.
    void channelNumbersAndGuideIds()
    {
        // Expected numbers: A 10; B has none, so 11; C 3, since lower numbers are allowed; D
        // repeats 10, so 12; the movie M takes none; E's "x" is not a number, so 13; F's 12 is
        // taken by D, so 14; G 15.
        const QByteArray text = "#EXTM3U\n"
                                "#EXTINF:-1 tvg-id=\"a.uk\" tvg-name=\"A\" tvg-chno=\"10\",A\nhttp://h/a.ts\n"
                                "#EXTINF:-1 tvg-name=\"B\",B\nhttp://h/b.ts\n"
                                "#EXTINF:-1 tvg-name=\"C\" channel-number=\"3\",C\nhttp://h/c.ts\n"
                                "#EXTINF:-1 tvg-name=\"D\" tvg-lcn=\"10\",D\nhttp://h/d.ts\n"
                                "#EXTINF:-1 tvg-name=\"M\",M\nhttp://h/movie/m.mp4\n"
                                "#EXTINF:-1 tvg-name=\"E\" tvg-chno=\"x\",E\nhttp://h/e.ts\n"
                                "#EXTINF:-1 tvg-name=\"F\" tvg-chno=\"12\",F\nhttp://h/f.ts\n"
                                "#EXTINF:-1 tvg-name=\"G\",G\nhttp://h/g.ts\n";
        const CatalogueLists c = parse(text);
        QList<int> numbers;
        for (const auto &channel : c.channels)
            numbers.append(channel->number);
        QCOMPARE(numbers, (QList<int>{10, 11, 3, 12, 13, 14, 15}));
        // guideId comes from tvg-id; B, without one, stays empty.
        QCOMPARE(c.channels[0]->guideId, "a.uk");
        QVERIFY(c.channels[1]->guideId.isEmpty());
        // The record's JSON carries them for the command line.
        const QJsonObject json = c.channels[0]->toJson();
        QCOMPARE(json.value("number").toInt(), 10);
        QCOMPARE(json.value("guideId").toString(), QStringLiteral("a.uk"));
    }
};

// A test with no GUI; the .moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_GUILESS_MAIN(M3uParserTest)
#include "M3uParserTest.moc"
