/*
 * Integration tests of the player's start sequence. Each test builds an Installation against
 * either a demo provider peer or a ScriptedService, may seed stored core data, calls load() and
 * settle(), and then checks three things: the states a StateRecorder saw from the playlist bloc,
 * what storage and the process-wide AppValues hold, and the context's counters for home,
 * no-connect dialogs and loaded URLs. The helpers below build the JSON shapes the service answers
 * with, so each test changes only the field it is about.
 */
#include "SessionFixture.h"

#include <ctime>

namespace {

// The name is just the upper-cased code; the live_tv word lets tests find out, through
// UtilRepository::getText, which language's strings were loaded.
QJsonObject language(const QString &code, const QString &liveTv)
{
    return QJsonObject{{"code", code}, {"name", code.toUpper()}, {"words", QJsonObject{{"live_tv", liveTv}}}};
}

// is_protected is the string "0", in the same string-typed style as the payload's parent_synced
// flag.
QJsonObject playlistEntry(const QString &id, const QString &url)
{
    return QJsonObject{{"id", id}, {"name", "List " + id}, {"url", url}, {"is_protected", "0"}};
}

// What the service answers for a device that has already sent its PIN.
QJsonObject servicePayload(const QJsonArray &languages, const QJsonArray &urls)
{
    // DK-1 and the fixed MAC let tests check that identity from a fresh answer is stored, and
    // parent_synced "1" is what recentPlaylist relies on to expect no PIN upload.
    return QJsonObject{{"device_key", "DK-1"},
                       {"mac_address", "AA:BB:CC:00:11:22"},
                       {"parent_synced", "1"},
                       {"languages", languages},
                       {"urls", urls}};
}

} // namespace

// Each private slot is one test case; a slot ending in _data supplies rows for the slot of the
// same name without that suffix.
class SessionStartTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The demo provider's clock runs three hours ahead of UTC; the offset then comes out fixed.
        qputenv("TZ", "UTC");
        // tzset makes the C library pick up the changed TZ at once, so the serverTimeOffset check
        // in firstStartOnline does not depend on the host's zone.
        tzset();
    }

    void firstStartOnline()
    {
        DemoPeer demo;
        // Fails at once with the peer's own reason instead of with a later timeout.
        QVERIFY2(demo.started, qPrintable(demo.startError));
        Installation app(demo.apiUrl(), QStringLiteral("first-start-device"));
        // The recorder subscribes before load() so that it also captures the first state emitted.
        StateRecorder<PlayListBloc> playlists(app.context->playListBloc);
        app.load();
        // Lets queued events and timers run out, so the checks below see the end state.
        Installation::settle();

        // The list is published first and a playlist is chosen after it.
        QCOMPARE(playlists.statuses(playListStatusName), (QStringList{"UPDATED", "SELECTED"}));
        QCOMPARE(idsOf(playlists.last().playlistsOrEmpty()), (QStringList{"0", "1", "2"}));
        // With no stored recent id, the first entry, "0", is selected.
        QCOMPARE(playlists.last().selectedPlaylistId, std::optional<QString>("0"));

        // Identity and the stored copy of the answer.
        const AppValues &values = AppValues::instance();
        QVERIFY(!values.deviceKey.isEmpty());
        QVERIFY(!values.macAddress.isEmpty());
        QCOMPARE(app.storage->getCoreData(StorageKeys::deviceKey), values.deviceKey);
        QCOMPARE(app.storage->getCoreData(StorageKeys::macAddress), values.macAddress);
        // The stored copies are JSON arrays; the demo answer has 3 playlists and 4 languages.
        QCOMPARE(QJsonDocument::fromJson(app.storage->getCoreData(StorageKeys::playlists).toUtf8()).array().size(), 3);
        QCOMPARE(QJsonDocument::fromJson(app.storage->getCoreData(StorageKeys::languages).toUtf8()).array().size(), 4);
        QCOMPARE(app.storage->getCoreData(StorageKeys::languageCode), QStringLiteral("en"));
        QCOMPARE(values.languageCode, QStringLiteral("en"));
        QVERIFY(LanguageStrings::size() > 0);
        // The selection is written back so that the next start can reuse it.
        QCOMPARE(app.storage->getCoreData(StorageKeys::recentPlaylistId), QStringLiteral("0"));

        // The first playlist is an Xtream account of the provider: logged in, catalogue without URL.
        QVERIFY(app.storage->dataBox());
        // The data box is named after the selected playlist id, and storage holds the very box the
        // store has open.
        QCOMPARE(app.storage->dataBox(), BoxStore::home().openedBox(QStringLiteral("tavrel-0")));
        QCOMPARE(values.isM3uPlaylist, false);
        QCOMPARE(values.xtreamServer, demo.server->baseUrl());
        QCOMPARE(values.xtreamUsername, QStringLiteral("demo"));
        // With TZ at UTC, the offset is simply the negative of kServerUtcOffset.
        QCOMPARE(values.serverTimeOffset, qint64(-DemoServer::kServerUtcOffset));
        // One empty entry: the Xtream catalogue loads without a playlist URL.
        QCOMPARE(app.context->loadedUrls, QStringList{QString()});
        // expireAt arrives only after the login finishes, so the check polls.
        QTRY_VERIFY(!app.context->userBloc.state().expireAt.isEmpty());

        // Home only after the wait that follows the catalogue start; no dialog on the way.
        QCOMPARE(app.context->homeCount, 1);
        // The wait is a coarse timer, which Qt lets end up to 5 % early.
        const qint64 wait = app.repository->delays().beforeHome.count();
        // Example: with beforeHome at 2000 ms, the bound is 2000 - 100 - 1 = 1899 ms, where the
        // extra 1 absorbs millisecond rounding. On failure the message prints the measured gap.
        QVERIFY2(app.context->homeAtMs - app.context->loadedAtMs >= wait - wait / 20 - 1,
                 qPrintable(QString::number(app.context->homeAtMs - app.context->loadedAtMs)));
        QCOMPARE(app.context->noConnectCount, 0);
        QCOMPARE(app.repository->retryCount(), 0);

        // A new device has no PIN on the service: it was sent during the start.
        QJsonObject seen;
        // Authenticating again with the same device id shows what the service now holds for it.
        QVERIFY(rawAuthenticate(demo, QStringLiteral("first-start-device"), &seen));
        QCOMPARE(seen.value("parent_synced").toString(), QStringLiteral("1"));
    }

    // The service cannot be reached or answers nonsense: the stored copy carries the start.
    void offlineStartFromStoredCopy_data()
    {
        // Each row names one way for the service to fail.
        QTest::addColumn<QString>("failure");
        QTest::newRow("connection refused") << "refused";
        QTest::newRow("server error") << "500";
        QTest::newRow("no data field") << "no-data";
        QTest::newRow("data that does not decode") << "bad-data";
        QTest::newRow("not JSON") << "html";
    }
    void offlineStartFromStoredCopy()
    {
        QFETCH(QString, failure);
        ScriptedService service;
        // "refused" leaves the service unconfigured, because that row points the installation at
        // refusedApiUrl instead.
        if (failure == "500")
            service.answerRaw(500, R"({"data":null})");
        else if (failure == "no-data")
            service.answerRaw(200, R"({"message":"maintenance"})");
        else if (failure == "bad-data")
            service.answerRaw(200, R"({"data":"%%%%not-scrambled"})");
        else if (failure == "html")
            service.answerRaw(200, "<html>busy</html>");
        Installation app(failure == "refused" ? refusedApiUrl() : service.apiUrl(), QStringLiteral("offline-device"));
        const QJsonArray urls{playlistEntry("17", service.url("/lists/17.m3u")),
                              playlistEntry("23", service.url("/lists/23.m3u"))};
        // The stored copy is seeded before load(), so the start has something to fall back on.
        app.storage->saveCoreData(StorageKeys::playlists, compact(urls));
        app.storage->saveCoreData(StorageKeys::languages, compact(QJsonArray{language("en", "Live TV")}));
        app.storage->saveCoreData(StorageKeys::deviceKey, QStringLiteral("stored-key"));
        app.storage->saveCoreData(StorageKeys::macAddress, QStringLiteral("stored-mac"));
        // 23 is in the stored list, so it is the one to be selected.
        app.storage->saveCoreData(StorageKeys::recentPlaylistId, QStringLiteral("23"));
        StateRecorder<PlayListBloc> playlists(app.context->playListBloc);

        app.load();
        Installation::settle();

        // A refused connection never reaches the service. Every other row reaches it exactly once;
        // unlike serviceDownAtFirstStartThenReload, which makes three attempts and shows a dialog,
        // a stored copy lets the start go on after one failure.
        QCOMPARE(service.authenticateCount.load(), failure == "refused" ? 0 : 1);
        QCOMPARE(app.context->noConnectCount, 0);
        QCOMPARE(app.repository->retryCount(), 0);
        // No answer was decoded, so the identity comes from storage.
        QCOMPARE(AppValues::instance().deviceKey, QStringLiteral("stored-key"));
        QCOMPARE(AppValues::instance().macAddress, QStringLiteral("stored-mac"));
        // "x" is the fallback that would come back if the stored language's strings had not been
        // loaded.
        QCOMPARE(UtilRepository::getText("live_tv", "x"), QStringLiteral("Live TV"));
        QCOMPARE(playlists.statuses(playListStatusName), (QStringList{"UPDATED", "SELECTED"}));
        QCOMPARE(playlists.last().selectedPlaylistId, std::optional<QString>("23"));
        // Not an account the login knows: the playlist loads as M3U from its URL.
        QCOMPARE(app.context->loadedUrls, QStringList{service.url("/lists/23.m3u")});
        QCOMPARE(AppValues::instance().isM3uPlaylist, true);
        QCOMPARE(app.context->homeCount, 1);
    }

    void serviceDownAtFirstStartThenReload()
    {
        ScriptedService service; // answers 503 until told otherwise
        Installation app(service.apiUrl(), QStringLiteral("down-device"));
        StateRecorder<PlayListBloc> playlists(app.context->playListBloc);

        app.load();
        // Three failed attempts lead to one no-connect dialog, and the repository's retry counter
        // stays at 0.
        QCOMPARE(service.authenticateCount.load(), 3);
        QCOMPARE(app.context->noConnectCount, 1);
        QCOMPARE(app.repository->retryCount(), 0);
        // The dialog's reload callable must be set before it can be called below.
        QVERIFY(app.context->reload);

        // "Reload" starts over with a full set of three attempts.
        app.context->reload();
        // Each round makes 3 attempts, so two dialogs mean 6 attempts.
        QTRY_COMPARE(app.context->noConnectCount, 2);
        QCOMPARE(service.authenticateCount.load(), 6);
        QCOMPARE(app.repository->retryCount(), 0);
        // Nothing is published to the playlist bloc while the service is down.
        QCOMPARE(playlists.count(), size_t(0));
        QCOMPARE(app.context->homeCount, 0);

        // The service is back: the next "Reload" goes the whole way.
        service.answerPayload(servicePayload(QJsonArray{language("en", "Live TV")},
                                             QJsonArray{playlistEntry("5", service.url("/lists/5.m3u"))}));
        app.context->reload();
        QTRY_COMPARE(app.context->homeCount, 1);
        // 7 = the 6 failed attempts plus one success on the first try of the third round.
        QCOMPARE(service.authenticateCount.load(), 7);
        QCOMPARE(app.context->noConnectCount, 2);
        QCOMPARE(playlists.last().selectedPlaylistId, std::optional<QString>("5"));
    }

    void recentPlaylist_data()
    {
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<QString>("selected");
        // The stored recent id is 23 in both rows; once it is missing from the answer, the first
        // received entry, "17", is selected instead.
        QTest::newRow("recent 23 still there") << QStringList{"17", "23"} << "23";
        QTest::newRow("recent 23 gone") << QStringList{"17"} << "17";
    }
    void recentPlaylist()
    {
        QFETCH(QStringList, received);
        QFETCH(QString, selected);
        ScriptedService service;
        QJsonArray urls;
        for (const QString &id : received)
            urls.append(playlistEntry(id, service.url("/lists/" + id + ".m3u")));
        service.answerPayload(servicePayload(QJsonArray{language("en", "Live TV")}, urls));
        Installation app(service.apiUrl(), QStringLiteral("recent-device"));
        // Seeded before load(), like a previous session's choice.
        app.storage->saveCoreData(StorageKeys::recentPlaylistId, QStringLiteral("23"));
        StateRecorder<PlayListBloc> playlists(app.context->playListBloc);

        app.load();
        Installation::settle();

        QCOMPARE(playlists.last().selectedPlaylistId, std::optional<QString>(selected));
        // The selection is written back, so in the "gone" row the stored 23 becomes 17.
        QCOMPARE(app.storage->getCoreData(StorageKeys::recentPlaylistId), selected);
        QCOMPARE(app.storage->dataBox(), BoxStore::home().openedBox("tavrel-" + selected));
        QCOMPARE(app.context->loadedUrls, QStringList{service.url("/lists/" + selected + ".m3u")});
        // The identity comes from the fresh answer.
        QCOMPARE(AppValues::instance().deviceKey, QStringLiteral("DK-1"));
        QCOMPARE(app.storage->getCoreData(StorageKeys::macAddress), QStringLiteral("AA:BB:CC:00:11:22"));
        // parent_synced "1": no PIN upload.
        QCOMPARE(service.pinCount.load(), 0);
    }

    void languageChoice_data()
    {
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("storedAfter");
        // Codes are matched without regard to case and the chosen code is lower case; a stored
        // code that is offered stays stored as it was, here "DE".
        QTest::newRow("stored DE against de") << "DE" << QStringList{"en", "de"} << "de"
                                              << "DE";
        // With nothing stored, this row expects the locale to lead to "en", even though the
        // service offers it as "EN".
        QTest::newRow("nothing stored: locale") << "" << QStringList{"de", "EN"} << "en"
                                                << "en";
        // A stored code that is not offered is replaced by "en", and the stored value is replaced
        // too.
        QTest::newRow("stored code not offered") << "fr" << QStringList{"en", "de"} << "en"
                                                 << "en";
        // With neither a stored code nor "en" offered, the first offered code is taken and
        // lower-cased, giving "tr".
        QTest::newRow("neither stored nor en: first") << "" << QStringList{"TR", "de"} << "tr"
                                                      << "tr";
    }
    void languageChoice()
    {
        QFETCH(QString, storedCode);
        QFETCH(QStringList, received);
        QFETCH(QString, chosen);
        QFETCH(QString, storedAfter);
        ScriptedService service;
        QJsonArray languages;
        for (const QString &code : received)
            languages.append(language(code, "live-" + code.toLower()));
        service.answerPayload(servicePayload(languages, QJsonArray{playlistEntry("4", service.url("/lists/4.m3u"))}));
        Installation app(service.apiUrl(), QStringLiteral("language-device"));
        // An empty storedCode leaves storage without a language code.
        if (!storedCode.isEmpty())
            app.storage->saveCoreData(StorageKeys::languageCode, storedCode);
        StateRecorder<PlayListBloc> playlists(app.context->playListBloc);

        app.load();
        Installation::settle();

        QCOMPARE(AppValues::instance().languageCode, chosen);
        QCOMPARE(app.storage->getCoreData(StorageKeys::languageCode), storedAfter);
        // "Live TV" is only the fallback; getting "live-" + chosen back proves the chosen
        // language's words were loaded.
        QCOMPARE(UtilRepository::getText("live_tv", "Live TV"), "live-" + chosen);
        // Whatever the language, the start goes on to the playlists.
        QCOMPARE(playlists.statuses(playListStatusName), (QStringList{"UPDATED", "SELECTED"}));
        QCOMPARE(app.context->homeCount, 1);
    }

    // Answers that cannot give playlists stop the start where it is: the splash screen stays.
    void answersWithoutUsablePlaylists_data()
    {
        QTest::addColumn<QJsonValue>("urls"); // undefined: the field is absent
        QTest::newRow("no urls") << QJsonValue(QJsonValue::Undefined);
        // One good entry next to one whose url is a number still yields no playlists at all.
        QTest::newRow("entry without text url") << QJsonValue(QJsonArray{
            playlistEntry("1", "http://127.0.0.1:1/a.m3u"), QJsonObject{{"id", "2"}, {"name", "x"}, {"url", 5}}});
        QTest::newRow("urls not a list") << QJsonValue("none");
        QTest::newRow("empty list") << QJsonValue(QJsonArray{});
    }
    void answersWithoutUsablePlaylists()
    {
        QFETCH(QJsonValue, urls);
        ScriptedService service;
        // Starts from the standard payload and removes urls, so that each row alone decides the
        // field, including leaving it absent.
        QJsonObject payload = servicePayload(QJsonArray{language("en", "Live TV")}, {});
        payload.remove("urls");
        if (!urls.isUndefined())
            payload.insert("urls", urls);
        service.answerPayload(payload);
        Installation app(service.apiUrl(), QStringLiteral("broken-device"));
        StateRecorder<PlayListBloc> playlists(app.context->playListBloc);

        app.load();
        Installation::settle();

        // Of all the rows, only the empty array counts as a list.
        const bool emptyList = urls.isArray() && urls.toArray().isEmpty();
        // An empty list is published as such, but nothing is selected.
        QCOMPARE(playlists.statuses(playListStatusName), emptyList ? QStringList{"UPDATED"} : QStringList{});
        // Only the empty list is written to storage; for the other rows the stored playlists stay
        // empty.
        QCOMPARE(app.storage->getCoreData(StorageKeys::playlists).isEmpty(), !emptyList);
        QVERIFY(!app.storage->dataBox());
        QVERIFY(app.context->loadedUrls.isEmpty());
        QCOMPARE(app.context->homeCount, 0);
        // This is not a connection failure, so no dialog is shown either.
        QCOMPARE(app.context->noConnectCount, 0);
        // The identity of the answer is kept all the same.
        QCOMPARE(app.storage->getCoreData(StorageKeys::deviceKey), QStringLiteral("DK-1"));
    }

private:
    // Authenticates like the player does and hands back the decoded answer.
    static bool rawAuthenticate(DemoPeer &demo, QString deviceId, QJsonObject *payload)
    {
        // Talks to the demo server directly on its port with cpp-httplib, outside the player's own
        // request code.
        httplib::Client client("127.0.0.1", demo.server->port());
        // The device id is sent as base64 of its UTF-8 bytes; customEncode turns the whole request
        // into the value of the data field.
        const QJsonObject request{{"app_device_id", QString::fromLatin1(deviceId.toUtf8().toBase64())},
                                  {"app_type", "windows"},
                                  {"version", "1.0.0"}};
        const auto data = DataEncodeRepository().customEncode(compact(request));
        auto res =
            client.Post("/api/authenticate", compact(QJsonObject{{"data", *data}}).toStdString(), "application/json");
        // A null result means the connection itself failed.
        if (!res || res->status != 200)
            return false;
        // The answer's data field is decoded the same way back into a JSON object.
        const QString scrambled =
            QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object().value("data").toString();
        *payload = DataEncodeRepository().customDecode(scrambled).value.toObject();
        return true;
    }
};

// Runs all private slots under a QCoreApplication without a GUI; the moc include supplies the
// meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(SessionStartTest)
#include "SessionStartTest.moc"
