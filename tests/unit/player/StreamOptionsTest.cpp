// Which network options each kind of stream is opened with, and the reopen back-off.
#include "player/StreamOptions.h"
#include "player/LiveRecovery.h"
#include "models/ChannelModel.h"
#include "player/OtherSources.h"

#include <QJsonObject>
#include <QtTest>

namespace {

// The options of a network layer that knows everything, and of one that knows only the oldest.
bool everything(const QString &)
{
    return true;
}

bool oldLayer(const QString &name)
{
    return !name.startsWith(QLatin1String("reconnect_max")) && name != QLatin1String("reconnect_delay_total_max") &&
           name != QLatin1String("respect_retry_after");
}

} // namespace

class StreamOptionsTest final : public QObject {
    Q_OBJECT

private slots:
    void optionsPerKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("atEof");
        QTest::addColumn<QString>("delayMax");
        QTest::newRow("live TS") << int(StreamKind::live) << "http://h/live/u/p/1.ts" << true << "0";
        QTest::newRow("live TS, no extension") << int(StreamKind::live) << "http://h/stream?id=1" << true << "0";
        QTest::newRow("live HLS") << int(StreamKind::live) << "http://h/live/u/p/1.m3u8" << false << "7";
        QTest::newRow("live HLS, query") << int(StreamKind::live) << "http://h/x/index.M3U8?token=a.ts" << false << "7";
        QTest::newRow("movie") << int(StreamKind::movie) << "http://h/movie/u/p/1.mkv" << false << "1";
        QTest::newRow("episode") << int(StreamKind::episode) << "http://h/series/u/p/1.ts" << false << "1";
        QTest::newRow("catch-up") << int(StreamKind::catchUp) << "http://h/streaming/timeshift.php?stream=1" << false
                                  << "1";
    }

    // Every kind reconnects on network and server errors; only a live TS treats an end as a drop.
    void optionsPerKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, url);
        QFETCH(bool, atEof);
        QFETCH(QString, delayMax);
        const StreamOptions options = streamOptionsFor(StreamKind(kind), url, oldLayer);
        QCOMPARE(options.has(QStringLiteral("reconnect_at_eof")), atEof);
        QCOMPARE(options.value(QStringLiteral("reconnect_streamed")), QStringLiteral("1"));
        QCOMPARE(options.value(QStringLiteral("reconnect_on_network_error")), QStringLiteral("1"));
        QCOMPARE(options.value(QStringLiteral("reconnect_on_http_error")), QStringLiteral("5xx"));
        QVERIFY(!options.has(QStringLiteral("reconnect_max_retries")));
        QCOMPARE(options.value(QStringLiteral("reconnect_delay_max")), delayMax);
        QCOMPARE(options.networkTimeout, 10.0);
        QVERIFY(!options.networkText().contains(QLatin1String("reconnect_at_eof")) || atEof);
    }

    // Options the linked layer lacks are left out; a newer layer gets the bounds on retrying.
    void unknownOptionsAreLeftOut()
    {
        const StreamOptions newer = streamOptionsFor(StreamKind::live, QStringLiteral("http://h/1.m3u8"), everything);
        QCOMPARE(newer.value(QStringLiteral("reconnect_max_retries")), QStringLiteral("5"));
        QCOMPARE(newer.value(QStringLiteral("respect_retry_after")), QStringLiteral("1"));
        QVERIFY(!newer.has(QStringLiteral("reconnect_at_eof")));
        const StreamOptions none =
            streamOptionsFor(StreamKind::live, QStringLiteral("http://h/1.ts"), [](const QString &) { return false; });
        QVERIFY(none.network.isEmpty());
        QCOMPARE(none.networkText(), QString());
    }

    // Asked of the network layer this program is linked with: it knows the classic reconnect
    // options and not a made-up one, and the program's choice is what it knows.
    void theLinkedLayerIsAsked()
    {
        QVERIFY(networkOptionSupported(QStringLiteral("reconnect_streamed")));
        QVERIFY(networkOptionSupported(QStringLiteral("reconnect_at_eof")));
        QVERIFY(!networkOptionSupported(QStringLiteral("reconnect_to_the_moon")));
        const StreamOptions linked = streamOptionsFor(StreamKind::live, QStringLiteral("http://h/1.ts"));
        for (const auto &option : linked.network)
            QVERIFY2(networkOptionSupported(option.first), qPrintable(option.first));
        QVERIFY(linked.has(QStringLiteral("reconnect_at_eof")));
    }

    void backoffDoublesToThirtySeconds()
    {
        const LiveRecovery::Config config;
        const QList<int> expected{1000, 2000, 4000, 8000, 16000, 30000, 30000};
        for (int attempt = 1; attempt <= expected.size(); ++attempt)
            QCOMPARE(LiveRecovery::backoffMs(config, attempt), expected.at(attempt - 1));
        QCOMPARE(LiveRecovery::backoffMs(config, 1000), 30000);
    }

    // Another source: same guide id or same name, another stream, each stream once.
    void otherSourcesOfAChannel()
    {
        const QList<ChannelSourceKey> playlist{
            {"1", "bbc.uk", "BBC One"},      // 0: the channel
            {"2", "", "bbc one "},           // 1: same name, other case and spacing
            {"3", "bbc.uk", "BBC 1 Backup"}, // 2: same guide id
            {"1", "", "BBC One"},            // 3: the same stream again
            {"4", "itv.uk", "ITV"},          // 4: unrelated
            {"2", "bbc.uk", "BBC One HD"},   // 5: a stream already found
            {"", "bbc.uk", "BBC One"},       // 6: nothing to play
        };
        QCOMPARE(otherSourceIndexes(playlist, 0), (QList<int>{1, 2}));
        QCOMPARE(otherSourceIndexes(playlist, 4), QList<int>{});
        // Without a guide id only the name counts.
        QCOMPARE(otherSourceIndexes(playlist, 1), QList<int>{0});
        QCOMPARE(otherSourceIndexes(playlist, 7), QList<int>{});
        QCOMPARE(otherSourceIndexes({}, 0), QList<int>{});
    }

    // Channel records carry their guide id into the keys, so a backup under another name is found.
    void otherSourcesOfChannelRecords()
    {
        const auto channel = [](const char *id, const char *guideId, const char *title, const char *url) {
            return std::make_shared<ChannelModel>(ChannelModel{.id = id,
                                                               .title = title,
                                                               .m3uUrl = QString::fromLatin1(url),
                                                               .guideId = QString::fromLatin1(guideId)});
        };
        const QList<std::shared_ptr<ChannelModel>> records{
            channel("0", "news.uk", "News", "http://a/0.ts"),
            channel("1", "news.uk", "Backup feed", "http://b/1.ts"),
            channel("2", "", "Other", "http://c/2.ts"),
        };
        QList<ChannelSourceKey> m3uKeys;
        QList<ChannelSourceKey> accountKeys;
        for (const auto &record : records) {
            m3uKeys.append(channelSourceKey(*record, true));
            accountKeys.append(channelSourceKey(*record, false));
        }
        QCOMPARE(m3uKeys[1].stream, QStringLiteral("http://b/1.ts"));
        QCOMPARE(accountKeys[1].stream, QStringLiteral("1"));
        QCOMPARE(m3uKeys[1].guideId, QStringLiteral("news.uk"));
        QCOMPARE(otherSourceIndexes(m3uKeys, 0), QList<int>{1});
        QCOMPARE(otherSourceIndexes(accountKeys, 1), QList<int>{0});
        // An account's "epg_channel_id" is kept the same way.
        const auto account = ChannelModel::fromJson(
            QJsonObject{{"stream_id", 7}, {"name", "Seven"}, {"epg_channel_id", "seven.tv"}, {"num", 12}});
        QCOMPARE(channelSourceKey(*account, false).guideId, QStringLiteral("seven.tv"));
        QCOMPARE(account->number, 12);
    }
};

QTEST_GUILESS_MAIN(StreamOptionsTest)
#include "StreamOptionsTest.moc"
