/*
 * Checks catchupAddress, which builds an archive address for one programme from a channel's
 * ChannelCatchup rules, its live stream address, the programme's start, stop and id, the current
 * time and a time zone. The address rows compare the whole result string against hand-worked
 * values for each mode and placeholder form. The noAddress rows expect a failed result with an
 * empty url and a problem text naming the reason. commandLine runs the command-line tool on a
 * small playlist with TZ set, so the same rules are checked end to end. The rules helper sets only
 * mode, source and days; shift, correction and utcTimes keep their defaults unless a row or test
 * sets them.
 */
#include "repositories/content/m3u/CatchupUrl.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 2026-03-10 14:00 UTC, a programme of an hour, two hours before "now".
constexpr qint64 kStart = 1773151200;
// A one-hour programme, so every {duration} in these rows expects 3600 and {utcend} expects
// 1773154800.
constexpr qint64 kStop = kStart + 3600;
// Now is two hours after the start, so {lutc}, ${now} and ${timestamp} give 1773158400, and
// relative Flussonic offsets come to 7200 seconds.
constexpr qint64 kNow = kStart + 7200;
// 2026-03-29 00:30 UTC: 01:30 in Berlin before the clocks go forward at 02:00, 03:30 an hour later.
constexpr qint64 kDstStart = 1774744200;

// Days default to 7, so kStart, which is two hours before kNow, lies inside the archive window;
// the noAddress rows pass 0 or 1 to reach the window's limits.
ChannelCatchup rules(const char *mode, const char *source, int days = 7)
{
    ChannelCatchup catchup;
    catchup.mode = QString::fromLatin1(mode);
    catchup.source = QString::fromLatin1(source);
    catchup.days = days;
    return catchup;
}

} // namespace

// The catch-up address of a programme for every mode, placeholder and time zone form a playlist
// may use, against addresses worked out by hand.
class CatchupUrlTest final : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the rules, the live address, start, stop and now in Unix seconds, an IANA
    // zone id, whether the playlist's times are UTC (copied into utcTimes by address()), the
    // programme's catch-up id and the exact address expected.
    void address_data()
    {
        QTest::addColumn<ChannelCatchup>("catchup");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("stop");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<bool>("utc");
        QTest::addColumn<QString>("catchupId");
        QTest::addColumn<QString>("expected");

        const QString live = QStringLiteral("http://h/live/ch.ts");
        const char *allSeconds =
            "http://a/{utc}/{utcend}/{lutc}/{duration}?s=${start}&e=${end}&n=${now}&t=${timestamp}&again={utc}";
        // The seconds placeholders ignore the zone: {utc} and ${start} are the start, {utcend} and
        // ${end} the stop, {lutc}, ${now} and ${timestamp} now, and {duration} is stop minus
        // start; a placeholder used twice is replaced both times.
        QTest::newRow("unix seconds, every placeholder and a repeat")
            << rules("default", allSeconds) << live << kStart << kStop << kNow << QByteArray("Asia/Kathmandu") << false
            << QString()
            << "http://a/1773151200/1773154800/1773158400/3600?s=1773151200&e=1773154800&n=1773158400"
               "&t=1773158400&again=1773151200";
        const char *fields = "http://a/{Y}{m}{d}-{H}{M}{S}/{utc:Y-m-d H:M:S}/{utcend:YmdHMS}/{lutc:H.M}/{Y}";
        // Kathmandu is five hours and three quarters ahead of UTC, so the 14:00 UTC start prints
        // as 19:45, the stop as 20:45 and now (16:00 UTC) as 21.45.
        QTest::newRow("local fields at +05:45")
            << rules("default", fields) << live << kStart << kStop << kNow << QByteArray("Asia/Kathmandu") << false
            << QString() << "http://a/20260310-194500/2026-03-10 19:45:00/20260310204500/21.45/2026";
        // Three hours behind UTC, the same fields print as 11:00, 12:00 and 13:00.
        QTest::newRow("local fields at -03:00")
            << rules("default", fields) << live << kStart << kStop << kNow
            << QByteArray("America/Argentina/Buenos_Aires") << false << QString()
            << "http://a/20260310-110000/2026-03-10 11:00:00/20260310120000/13.00/2026";
        // With utcTimes set, the same fields are printed in UTC whatever the zone, giving 14:00,
        // 15:00 and 16:00.
        QTest::newRow("the playlist's times are UTC")
            << rules("default", fields) << live << kStart << kStop << kNow << QByteArray("Asia/Kathmandu") << true
            << QString() << "http://a/20260310-140000/2026-03-10 14:00:00/20260310150000/16.00/2026";
        // Across the change the wall clock jumps two hours, from 01:30 to 03:30, while {duration}
        // stays 3600, so the duration comes from seconds and not from local fields.
        QTest::newRow("a programme across the change to summer time")
            << rules("default", "http://a/{utc:Y-m-d H:M}/{utcend:Y-m-d H:M}/{duration}") << live << kDstStart
            << kDstStart + 3600 << kDstStart + 86400 << QByteArray("Europe/Berlin") << false << QString()
            << "http://a/2026-03-29 01:30/2026-03-29 03:30/3600";
        // The (b) and (e) forms take long format letters for the start and the end; a ":utc"
        // suffix prints only that placeholder in UTC, so the start shows as 19:45 locally and as
        // 14:00 in UTC, and the end as 15:00 in UTC.
        QTest::newRow("long letters, local and :utc")
            << rules("default", "http://a/${(b)yyyy-MM-dd HH:mm:ss}/${(e)yyyyMMddHHmmss:utc}/${(b)HH:mm:utc}") << live
            << kStart << kStop << kNow << QByteArray("Asia/Kathmandu") << false << QString()
            << "http://a/2026-03-10 19:45:00/20260310150000/14:00";
        // The programme runs until kStart + 7200 but now is kStart + 1500, so the end is cut to
        // now: {utcend} and ${end} give 1773152700, and {duration} and {offset} both come to 1500
        // seconds, which the ":60" forms print as 25.
        QTest::newRow("on air: the end is now")
            << rules("default", "http://a/{utc}-{utcend}/${end}/{duration}/{duration:60}/{offset:60}/{offset:1}")
            << live << kStart << kStart + 7200 << kStart + 1500 << QByteArray("UTC") << false << QString()
            << "http://a/1773151200-1773152700/1773152700/1500/25/25/1500";
        // With these values both ends move back 1800 seconds: 1773151200 becomes 1773149400,
        // 1773154800 becomes 1773153000, and the UTC fields read 1330.
        QTest::newRow("tvg-shift and correction move the start") <<
            [] {
                ChannelCatchup c = rules("default", "http://a/{utc}/{utcend}/{H}{M}");
                c.shiftMinutes = 60;
                c.correctionMinutes = -30;
                return c;
            }() << live << kStart << kStop << kNow << QByteArray("UTC")
                                                                 << false << QString()
                                                                 << "http://a/1773149400/1773153000/1330";
        // Append mode adds the filled source to the end of the stream address; {duration:60} is
        // 3600 / 60 = 60.
        QTest::newRow("append") << rules("append", "?start={utc}&dur={duration:60}")
                                << QStringLiteral("http://h/live/ch.m3u8") << kStart << kStop << kNow
                                << QByteArray("UTC") << false << QString()
                                << "http://h/live/ch.m3u8?start=1773151200&dur=60";
        // The source is appended as it stands, so a playlist on an address that already has a
        // query supplies its own leading "&".
        QTest::newRow("append after a query")
            << rules("append", "&s={utc}") << QStringLiteral("http://h/ch.ts?k=1") << kStart << kStop << kNow
            << QByteArray("UTC") << false << QString() << "http://h/ch.ts?k=1&s=1773151200";
        // Shift mode ignores the source and adds utc (start) and lutc (now) parameters, starting
        // with "?" when the address has no query.
        QTest::newRow("shift") << rules("shift", "") << live << kStart << kStop << kNow << QByteArray("UTC") << false
                               << QString() << "http://h/live/ch.ts?utc=1773151200&lutc=1773158400";
        // The mode name matches regardless of case, and an existing query gets the parameters
        // after "&".
        QTest::newRow("shift after a query")
            << rules("SHIFT", "") << QStringLiteral("http://h/ch.ts?token=x") << kStart << kStop << kNow
            << QByteArray("UTC") << false << QString() << "http://h/ch.ts?token=x&utc=1773151200&lutc=1773158400";
        // On an mpegts path, Flussonic mode replaces the last segment with
        // timeshift_abs-<start>.ts and keeps the port and the query.
        QTest::newRow("flussonic mpegts")
            << rules("flussonic", "") << QStringLiteral("http://h:80/ch1/mpegts?token=x") << kStart << kStop << kNow
            << QByteArray("UTC") << false << QString() << "http://h:80/ch1/timeshift_abs-1773151200.ts?token=x";
        // The HLS form uses a relative offset, now minus start = 7200, rather than an absolute
        // time.
        QTest::newRow("flussonic index.m3u8")
            << rules("flussonic-hls", "") << QStringLiteral("http://h/ch1/index.m3u8") << kStart << kStop << kNow
            << QByteArray("UTC") << false << QString() << "http://h/ch1/timeshift_rel-7200.m3u8";
        // "fs" is accepted as a Flussonic mode; a playlist with its own name keeps that name
        // before "-timeshift_rel-", and the query stays.
        QTest::newRow("flussonic named m3u8")
            << rules("fs", "") << QStringLiteral("http://h/ch1/mono.m3u8?t=1") << kStart << kStop << kNow
            << QByteArray("UTC") << false << QString() << "http://h/ch1/mono-timeshift_rel-7200.m3u8?t=1";
        // Xtream-style archive: the live segment is dropped, then come timeshift, user, password,
        // the length in minutes (3600 / 60 = 60), the local start as year-month-day:hour-minute
        // (19-45 in Kathmandu), and the stream id with its extension.
        QTest::newRow("xc ts in local time")
            << rules("xc", "") << QStringLiteral("http://h:8080/live/user/pass/123.ts") << kStart << kStop << kNow
            << QByteArray("Asia/Kathmandu") << false << QString()
            << "http://h:8080/timeshift/user/pass/60/2026-03-10:19-45/123.ts";
        // An address without a live segment works too; in UTC the start reads 14-00.
        QTest::newRow("xc m3u8 without live")
            << rules("xc", "") << QStringLiteral("http://h/user/pass/123.m3u8") << kStart << kStop << kNow
            << QByteArray("UTC") << false << QString() << "http://h/timeshift/user/pass/60/2026-03-10:14-00/123.m3u8";
        // Vod mode fills {catchup-id} from the programme's id and does not use the live address.
        QTest::newRow("vod") << rules("vod", "http://h/vod/{catchup-id}.m3u8?s={utc}") << live << kStart << kStop
                             << kNow << QByteArray("UTC") << false << QStringLiteral("ep-42")
                             << "http://h/vod/ep-42.m3u8?s=1773151200";
        // Placeholders it does not know are left in the address untouched, in both brace forms.
        QTest::newRow("unknown braces stay")
            << rules("default", "http://a/{x}/${y}/{utc}") << live << kStart << kStop << kNow << QByteArray("UTC")
            << false << QString() << "http://a/{x}/${y}/1773151200";
    }

    // Runs one address row; the programme goes in as {start, stop, id}, and the zone id must name
    // a valid QTimeZone for the row to test anything.
    void address()
    {
        QFETCH(ChannelCatchup, catchup);
        QFETCH(QString, stream);
        QFETCH(qint64, start);
        QFETCH(qint64, stop);
        QFETCH(qint64, now);
        QFETCH(QByteArray, zone);
        QFETCH(bool, utc);
        QFETCH(QString, catchupId);
        QFETCH(QString, expected);
        catchup.utcTimes = utc;
        const QTimeZone timeZone(zone);
        QVERIFY(timeZone.isValid());
        const CatchupAddress address = catchupAddress(catchup, stream, {start, stop, catchupId}, now, timeZone);
        // On failure, prints the problem text that catchupAddress returned.
        QVERIFY2(address.ok(), qPrintable(address.problem));
        QCOMPARE(address.url, expected);
    }

    // Each row names a substring that the problem text must contain; noAddress gives every
    // programme an hour's length and the UTC zone.
    void noAddress_data()
    {
        QTest::addColumn<ChannelCatchup>("catchup");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QString>("problem");
        const QString live = QStringLiteral("http://h/live/ch.ts");
        // Zero days means the channel has no archive at all.
        QTest::newRow("no archive") << rules("shift", "", 0) << live << kStart << kNow << "no catch-up";
        // With a one-day window, a start 86400 + 60 seconds before now falls just outside, and the
        // message includes the day count.
        QTest::newRow("older than the days")
            << rules("shift", "", 1) << live << kNow - 86400 - 60 << kNow << "older than the channel's 1 days";
        // A programme that starts 60 seconds after now has nothing to replay yet.
        QTest::newRow("not started") << rules("shift", "") << live << kNow + 60 << kNow << "not started";
        // Default mode with an empty source has no template to fill.
        QTest::newRow("no source") << rules("default", "") << live << kStart << kNow << "no catch-up source";
        // The test expects a plain .ts live address, with neither an mpegts nor an .m3u8 ending,
        // to be refused in Flussonic mode.
        QTest::newRow("flussonic of another address")
            << rules("flussonic", "") << QStringLiteral("http://h/live/ch.ts") << kStart << kNow << "flussonic";
        // Vod mode with an empty catch-up id cannot fill {catchup-id}.
        QTest::newRow("vod without an id")
            << rules("vod", "http://h/{catchup-id}") << live << kStart << kNow << "no catch-up id";
        QTest::newRow("unknown mode") << rules("rewind", "") << live << kStart << kNow << "unknown catch-up mode";
    }

    // A refused programme must also have an empty url, so a caller cannot use a partly built
    // address.
    void noAddress()
    {
        QFETCH(ChannelCatchup, catchup);
        QFETCH(QString, stream);
        QFETCH(qint64, start);
        QFETCH(qint64, now);
        QFETCH(QString, problem);
        const CatchupAddress address =
            catchupAddress(catchup, stream, {start, start + 3600, {}}, now, QTimeZone::utc());
        QVERIFY(!address.ok());
        QVERIFY(address.url.isEmpty());
        QVERIFY2(address.problem.contains(problem), qPrintable(address.problem));
    }

    // The command line reads the playlist and takes local times from TZ.
    void commandLine()
    {
        // The playlist header sets default mode and three days for every entry; the entry's source
        // mixes local fields with {utc} and {duration}.
        QTemporaryDir dir;
        QFile playlist(dir.filePath(QStringLiteral("list.m3u")));
        QVERIFY(playlist.open(QIODevice::WriteOnly));
        playlist.write("#EXTM3U catchup=\"default\" catchup-days=\"3\"\n"
                       "#EXTINF:-1 tvg-id=\"n\" tvg-name=\"News\" "
                       "catchup-source=\"http://a/{Y}-{m}-{d}/{H}{M}/{utc}/{duration}\" group-title=\"G\",News\n"
                       "http://h/live/news.ts\n");
        playlist.close();
        // Depends on TAVREL_BIN_DIR naming the directory where the tool was built.
        const QString cli = qEnvironmentVariable("TAVREL_BIN_DIR") + QStringLiteral("/tools/cli/tavrel-cli");
        // Runs the tool as "catchup <playlist> <args>" with TZ forced to Kathmandu, so --start,
        // --end and --now are read as local times at +05:45; it waits up to 30 seconds, trims both
        // outputs and returns the exit code.
        const auto run = [&](const QStringList &args, QString *out, QString *err) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Kathmandu"));
            process.setProcessEnvironment(env);
            process.start(cli, QStringList{QStringLiteral("catchup"), playlist.fileName()} + args);
            process.waitForFinished(30000);
            *out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
            *err = QString::fromUtf8(process.readAllStandardError()).trimmed();
            return process.exitCode();
        };
        QString out, err;
        // 19:45 in Kathmandu is 14:00 UTC.
        QCOMPARE(run({"--channel", "News", "--start", "2026-03-10T19:45:00", "--end", "2026-03-10T20:45:00", "--now",
                      "2026-03-10T22:00:00"},
                     &out, &err),
                 0);
        // The local fields echo 19:45, and {utc} and {duration} are the UTC start and the hour's
        // length.
        QCOMPARE(out, QStringLiteral("http://a/2026-03-10/1945/1773151200/3600"));
        // A start nine days before now is outside the header's three days, so the run must fail
        // with a message.
        QVERIFY(run({"--channel", "News", "--start", "2026-03-01T19:45:00", "--end", "2026-03-01T20:45:00", "--now",
                     "2026-03-10T22:00:00"},
                    &out, &err) != 0);
        QVERIFY2(err.contains(QStringLiteral("older than the channel's 3 days")), qPrintable(err));
        // A channel name not in the playlist makes the tool exit non-zero and name it in the
        // error.
        QVERIFY(run({"--channel", "Sport", "--start", "2026-03-10T19:45:00", "--end", "2026-03-10T20:45:00"}, &out,
                    &err) != 0);
        QVERIFY2(err.contains(QStringLiteral("no channel named \"Sport\"")), qPrintable(err));
    }
};

// A test with no GUI; the .moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_GUILESS_MAIN(CatchupUrlTest)
#include "CatchupUrlTest.moc"
