/*
 * Checks three small controllers, PlayListBloc, UserBloc and LocalizationBloc, by sending events
 * and reading the states they publish through a StateRecorder. The three helper functions name
 * enum statuses so that sequences can be compared as strings. init points AppValues' data path
 * into a temporary directory. The playlist tests cover the order of updates against a selection
 * whose callback suspends, and the skipping of value-equal states. The user test covers the
 * two-step expiry publication. The language test covers storing a choice, updating words and
 * AppValues, and notifying through Settings.
 */
#include "blocs/localization/LocalizationBloc.h"
#include "blocs/playlist/PlayListBloc.h"
#include "blocs/user/UserBloc.h"
#include "core/AppValues.h"
#include "repositories/util/LanguageStrings.h"
#include "store/Settings.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "support/StateRecorder.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

namespace {

std::shared_ptr<PlayListModel> playlist(const QString &id, const QString &title)
{
    // The URL is built from the id, so equal ids give equal URLs.
    return PlayListModel::fromJson(QJsonObject{{"id", id}, {"url", "http://127.0.0.1/" + id}, {"name", title}});
}

// Every status other than INIT and UPDATED is named SELECTED, enough for the sequences these tests
// expect.
const char *playListStatus(PlayListProcessStatus s)
{
    return s == PlayListProcessStatus::INIT ? "INIT" : s == PlayListProcessStatus::UPDATED ? "UPDATED" : "SELECTED";
}
const char *userStatus(UserProcessStatus s)
{
    return s == UserProcessStatus::INIT            ? "INIT"
           : s == UserProcessStatus::EXPIRE_UPDATE ? "EXPIRE_UPDATE"
                                                   : "EXPIRE_UPDATED";
}
const char *languageStatus(LocalizationProcessStatus s)
{
    return s == LocalizationProcessStatus::INIT     ? "INIT"
           : s == LocalizationProcessStatus::SELECT ? "SELECT"
                                                    : "SELECTED";
}

} // namespace

class SmallBlocsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void init() { AppValues::instance().localDataPath = m_dir.filePath(QStringLiteral("localData")); }

    void playlistsAreUpdatedAndSelected()
    {
        QStringList selections;
        // The callback records the id and then suspends for 40 ms, so an update sent meanwhile is
        // handled before the selection finishes.
        PlayListBloc bloc([&selections](QObject *, QString id) -> QCoro::Task<> {
            selections.append(id);
            co_await QCoro::sleepFor(std::chrono::milliseconds(40));
        });
        StateRecorder recorder(bloc);
        QCOMPARE(bloc.state().playlistsOrEmpty().size(), 0);

        bloc.updatePlayList({playlist("1", "Home"), playlist("2", "Sport")});
        QVERIFY(recorder.waitForCount(1));
        QCOMPARE(recorder.last().status, PlayListProcessStatus::UPDATED);
        QCOMPARE(recorder.last().playlists->size(), 2);

        // A selection that waits lets a later update through first; SELECTED keeps that update.
        bloc.selectPlayList(nullptr, QStringLiteral("2"), false);
        bloc.updatePlayList({playlist("2", "Sport")});
        QVERIFY(recorder.waitForCount(3));
        // The second UPDATED comes from the update sent during the wait. SELECTED follows it and
        // carries its one-item list.
        QCOMPARE(recorder.statuses(playListStatus), QStringList({"UPDATED", "UPDATED", "SELECTED"}));
        QCOMPARE(recorder.last().selectedPlaylistId, std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(recorder.last().playlists->size(), 1);
        QCOMPARE(selections, QStringList({"2"}));

        // The same playlist again: the selection runs again, the equal state is not published.
        bloc.selectPlayList(nullptr, QStringLiteral("2"), false);
        QVERIFY(QTest::qWaitFor([&] { return selections.size() == 2; }));
        recorder.settle();
        // Still three states: the repeated selection ran the callback a second time, but its
        // resulting state equals the last one and was not published.
        QCOMPARE(recorder.count(), size_t(3));

        // Already selected by the caller: only the state follows.
        bloc.selectPlayList(nullptr, QStringLiteral("1"), true);
        QVERIFY(recorder.waitForCount(4));
        // With the third argument true, the callback is skipped; selections stays at two.
        QCOMPARE(selections.size(), 2);
        QCOMPARE(recorder.last().selectedPlaylistId, std::optional<QString>(QStringLiteral("1")));
    }

    void equalPlaylistsByValueAreNotRepublished()
    {
        // A null callback is enough here because no selection is made.
        PlayListBloc bloc(nullptr);
        StateRecorder recorder(bloc);
        bloc.updatePlayList({playlist("1", "Home")});
        bloc.updatePlayList({playlist("1", "Home")}); // new records, same values
        bloc.updatePlayList({playlist("1", "Home 2")});
        recorder.settle();
        // Two states: the second update repeats the first by value and is dropped, while the title
        // change to "Home 2" publishes.
        QCOMPARE(recorder.count(), size_t(2));
        QCOMPARE(recorder.last().playlists->first()->title, QStringLiteral("Home 2"));
    }

    void expiryPublishesTwoStepsEvenWhenUnchanged()
    {
        UserBloc bloc;
        StateRecorder recorder(bloc);
        bloc.updateExpired(QStringLiteral("1767225600"));
        // The first state, EXPIRE_UPDATE, still has an empty expireAt; the value appears only in
        // EXPIRE_UPDATED.
        QVERIFY(recorder.waitForCount(2));
        QCOMPARE(recorder.states()[0].expireAt, QString());
        QCOMPARE(recorder.states()[1].expireAt, QStringLiteral("1767225600"));
        bloc.updateExpired(QStringLiteral("1767225600"));
        // An identical value still publishes both steps, two more states.
        QVERIFY(recorder.waitForCount(4));
        QCOMPARE(recorder.statuses(userStatus),
                 QStringList({"EXPIRE_UPDATE", "EXPIRE_UPDATED", "EXPIRE_UPDATE", "EXPIRE_UPDATED"}));
        QCOMPARE(recorder.states()[2].expireAt, QStringLiteral("1767225600"));
    }

    void languageSelection()
    {
        auto storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
        storage->saveCoreData(StorageKeys::languages,
                              QStringLiteral(R"([{"code":"en","words":{"live_tv":"Live TV"}},)"
                                             R"({"code":"de","words":{"live_tv":"Live-TV"}}])"));
        storage->saveCoreData(StorageKeys::languageCode, QStringLiteral("en"));
        AppValues::instance().languageCode = QStringLiteral("en");
        // The active words start as the English ones, so the checks below can see "live_tv"
        // change.
        LanguageStrings::replace(QHash<QString, QString>{{"live_tv", "Live TV"}});

        auto settings = std::make_shared<Settings>(storage);
        // The spy counts Settings' languageCodeChanged signals to show that the choice goes
        // through Settings.
        QSignalSpy codeChanges(settings.get(), &Settings::languageCodeChanged);
        LocalizationBloc bloc(settings);
        StateRecorder recorder(bloc);

        // The language in use: nothing happens, nothing is stored.
        storage->saveCoreData(StorageKeys::languageCode, QStringLiteral("marker"));
        bloc.selectLanguage(QStringLiteral("en"));
        recorder.settle();
        QCOMPARE(recorder.count(), size_t(0));
        QCOMPARE(storage->getCoreData(StorageKeys::languageCode), QStringLiteral("marker"));

        bloc.selectLanguage(QStringLiteral("de"));
        // A different code gives SELECT then SELECTED, with the German words, the stored code and
        // AppValues all updated.
        QVERIFY(recorder.waitForCount(2));
        QCOMPARE(recorder.statuses(languageStatus), QStringList({"SELECT", "SELECTED"}));
        QCOMPARE(recorder.last().selectedCode, QStringLiteral("de"));
        QCOMPARE(LanguageStrings::value(QStringLiteral("live_tv")), QStringLiteral("Live-TV"));
        QCOMPARE(storage->getCoreData(StorageKeys::languageCode), QStringLiteral("de"));
        QCOMPARE(AppValues::instance().languageCode, QStringLiteral("de"));
        // The choice goes through the settings, which tell whoever follows the language.
        QCOMPARE(codeChanges.count(), 1);
        QCOMPARE(codeChanges.last().value(0).toString(), QStringLiteral("de"));

        // Another letter case: the code is stored and in use, but no language matches it, so the
        // words stay and the state stops at SELECT.
        bloc.selectLanguage(QStringLiteral("EN"));
        QVERIFY(recorder.waitForCount(3));
        // settle confirms that no SELECTED follows the SELECT for "EN".
        recorder.settle();
        QCOMPARE(recorder.statuses(languageStatus), QStringList({"SELECT", "SELECTED", "SELECT"}));
        QCOMPARE(recorder.last().selectedCode, QStringLiteral("de"));
        QCOMPARE(storage->getCoreData(StorageKeys::languageCode), QStringLiteral("EN"));
        QCOMPARE(AppValues::instance().languageCode, QStringLiteral("EN"));
        QCOMPARE(LanguageStrings::value(QStringLiteral("live_tv")), QStringLiteral("Live-TV"));

        // The next event is handled normally.
        bloc.selectLanguage(QStringLiteral("en"));
        QVERIFY(recorder.waitForCount(4));
        QCOMPARE(recorder.last().status, LocalizationProcessStatus::SELECTED);
        QCOMPARE(LanguageStrings::value(QStringLiteral("live_tv")), QStringLiteral("Live TV"));
    }
};

QTEST_GUILESS_MAIN(SmallBlocsTest)
#include "SmallBlocsTest.moc"
