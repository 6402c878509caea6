/*
 * Tests Env's parsing of KEY=value text and its loading from files, together with
 * ServiceRegistry's lazy and asynchronous singletons. Env is checked for its lookup rules, then
 * for its line syntax through data rows, then for refusing missing or empty files. The registry
 * tests count factory calls and await allReady() before reading an async entry.
 */
#include "core/Env.h"
#include "core/ServiceRegistry.h"

#include <QCoroTimer>
#include <QTemporaryDir>
#include <QtTest>

class EnvTest final : public QObject {
    Q_OBJECT
private slots:
    void absentKeysFollowTheNullRule()
    {
        const Env env = Env::parse("TMDB_KEY=abc\n");
        // An absent version becomes the text "null"; an absent service URL the empty text.
        QCOMPARE(env.valueOrNull("APP_VERSION"), QStringLiteral("null"));
        QCOMPARE(env.value("API_URL", QString()), QString());
        QCOMPARE(env.valueOrNull("TMDB_KEY"), QStringLiteral("abc"));
    }

    void parsesLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("API_URL=http://h/api/\n") << "API_URL" << "http://h/api/";
        // Whitespace around the key and value and the carriage return of a CRLF ending are
        // trimmed.
        QTest::newRow("crlf and spaces") << QByteArray("  APP_VERSION = 2.1 \r\n") << "APP_VERSION" << "2.1";
        // Matching quotes around the value are stripped, and the '=' inside them stays part of the
        // value.
        QTest::newRow("double quotes") << QByteArray("TMDB_KEY=\"k=1\"") << "TMDB_KEY" << "k=1";
        QTest::newRow("single quotes") << QByteArray("TMDB_KEY='x y'") << "TMDB_KEY" << "x y";
        // Only the first '=' separates the key from the value.
        QTest::newRow("equals inside value") << QByteArray("API_URL=http://h/?a=b") << "API_URL" << "http://h/?a=b";
        // Lines starting with '#' are ignored, so only the second line defines API_URL.
        QTest::newRow("comment skipped") << QByteArray("#API_URL=x\nAPI_URL=y") << "API_URL" << "y";
        // An empty value still counts as present: contains() is true and value() returns empty
        // text rather than the default.
        QTest::newRow("empty value kept") << QByteArray("APP_VERSION=") << "APP_VERSION" << "";
    }
    void parsesLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const Env env = Env::parse(text);
        QVERIFY(env.contains(key));
        QCOMPARE(env.value(key, "absent"), expected);
    }

    void loadFailsOnMissingOrEmptyFile()
    {
        QTemporaryDir dir;
        // Both a missing file and an empty file give no Env. Only a file with content yields one.
        QVERIFY(!Env::load(dir.filePath("none.env")).has_value());
        QFile empty(dir.filePath("empty.env"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(!Env::load(empty.fileName()).has_value());
        QFile full(dir.filePath("full.env"));
        QVERIFY(full.open(QIODevice::WriteOnly));
        full.write("APP_VERSION=3\n");
        full.close();
        const auto env = Env::load(full.fileName());
        QVERIFY(env.has_value());
        QCOMPARE(env->valueOrNull("APP_VERSION"), QStringLiteral("3"));
    }

    void registryCreatesLazilyOnce()
    {
        ServiceRegistry registry;
        int made = 0;
        // The factory runs only on the first get(), and the later get() returns the same shared
        // object.
        registry.registerLazySingleton<QString>([&made] {
            ++made;
            return std::make_shared<QString>("one");
        });
        QCOMPARE(made, 0);
        auto first = registry.get<QString>();
        auto second = registry.get<QString>();
        QCOMPARE(made, 1);
        QCOMPARE(first.get(), second.get());
        // A type that was never registered gives an empty pointer.
        QCOMPARE(registry.get<int>(), std::shared_ptr<int>());
    }

    void registryAwaitsAsyncEntries()
    {
        ServiceRegistry registry;
        registry.registerSingletonAsync<int>([]() -> QCoro::Task<std::shared_ptr<int>> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            co_return std::make_shared<int>(7);
        });
        // After allReady() completes, the 20 ms factory has produced its value, so get() returns
        // 7.
        QCoro::waitFor(registry.allReady());
        QVERIFY(registry.get<int>());
        QCOMPARE(*registry.get<int>(), 7);
    }
};

QTEST_GUILESS_MAIN(EnvTest)
#include "EnvTest.moc"
