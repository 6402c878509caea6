#include "models/TextArena.h"
#include "models/Utf8Text.h"

#include <QtTest>

#include <optional>

// The compact text storage of the records: arena texts and UTF-8 slices must behave exactly as
// ordinary QString and QByteArray values, whatever happens to the block or buffer they came from.
class TextStorageTest final : public QObject {
    Q_OBJECT

private slots:
    void arenaDecodesAsQString_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii") << QByteArray("RO: Night Kids HD");
        QTest::newRow("accents") << QByteArray("Amélie Café Déjà");
        QTest::newRow("cjk and arabic") << QByteArray("東京 愛情 الحب");
        QTest::newRow("outside the BMP") << QByteArray("Film \xF0\x9F\x8E\xAC");
        QTest::newRow("leading BOM") << QByteArray("\xEF\xBB\xBFTitle");
        QTest::newRow("invalid byte") << QByteArray("A\xFF"
                                                    "B");
        QTest::newRow("truncated sequence") << QByteArray("Caf\xC3");
        QTest::newRow("encoded surrogate") << QByteArray("x\xED\xA0\x80y");
        QTest::newRow("embedded nul") << QByteArray("a\0b", 3);
        QTest::newRow("longer than a slot") << QByteArray(5000, 'x');
    }
    void arenaDecodesAsQString()
    {
        QFETCH(QByteArray, utf8);
        TextArena arena;
        const QString expected = QString::fromUtf8(utf8);
        const QString text = arena.fromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
        QCOMPARE(text, expected);
        QCOMPARE(text.size(), expected.size());
        QCOMPARE(arena.copy(expected), expected);
        // Terminated, as every QString is, for callers that hand utf16() to C interfaces.
        QCOMPARE(text.utf16()[text.size()], u'\0');
    }

    void arenaNumbers()
    {
        TextArena arena;
        for (const qint64 n : {qint64(0), qint64(7), qint64(42), qint64(99999), qint64(-15),
                               std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
            QCOMPARE(arena.number(n), QString::number(n));
    }

    void arenaTextsOutliveTheArenaAndStayIndependent()
    {
        QStringList texts;
        {
            TextArena arena;
            // Enough texts to fill several blocks.
            for (int i = 0; i < 20000; ++i)
                texts.append(arena.fromUtf8("title " + std::to_string(i)));
        }
        QCOMPARE(texts.first(), QStringLiteral("title 0"));
        QCOMPARE(texts.last(), QStringLiteral("title 19999"));

        // Changing one text never reaches its neighbours in the block.
        QString changed = texts[10];
        changed.append(QStringLiteral(" and more text"));
        changed[0] = u'T';
        texts[11].append(u'!');
        texts[12].remove(u't');
        QCOMPARE(texts[10], QStringLiteral("title 10"));
        QCOMPARE(changed, QStringLiteral("Title 10 and more text"));
        QCOMPARE(texts[11], QStringLiteral("title 11!"));
        QCOMPARE(texts[12], QStringLiteral("ile 12"));
        QCOMPARE(texts[13], QStringLiteral("title 13"));

        // The last holder of a block may grow in place; what it overwrites belongs to nobody.
        QString last = texts[500];
        texts.clear();
        last.append(QString(100, u'z'));
        QCOMPARE(last, QStringLiteral("title 500") + QString(100, u'z'));
    }

    void slicesShareTheBufferAndKeepItAlive()
    {
        std::optional<Utf8Text> icon;
        std::optional<Utf8Text> url;
        {
            QByteArray text = "#EXTINF:-1 tvg-logo=\"http://l/ä.png\",X\nhttp://h/1.ts\n";
            const qsizetype logoAt = text.indexOf("http://l");
            icon = Utf8Text::slice(text, logoAt, text.indexOf('"', logoAt) - logoAt);
            url = Utf8Text::slice(text, text.indexOf("http://h"), 13);
            QCOMPARE(icon->utf8().constData(), text.constData() + logoAt); // no copy
            text[logoAt] = 'H'; // the buffer detaches; the slice keeps what it saw
        }
        QCOMPARE(icon->toString(), QStringLiteral("http://l/ä.png"));
        QVERIFY(*icon == QStringLiteral("http://l/ä.png"));
        QVERIFY(!(*icon == QStringLiteral("http://l/a.png")));
        QVERIFY(!(*icon == QStringLiteral("http://l/ä.pn")));
        QVERIFY(*url == "http://h/1.ts");
        QVERIFY(*url == QStringLiteral("http://h/1.ts"));
        QVERIFY(url->contains(QLatin1StringView("http")));
        QVERIFY(!url->isEmpty());
        QVERIFY(Utf8Text().isEmpty());
        QVERIFY(Utf8Text(QStringLiteral("a")) == Utf8Text::fromUtf8("a"));
    }

    void sliceOfRawDataIsACopy()
    {
        static const char bytes[] = "http://h/raw.ts";
        Utf8Text text = Utf8Text::slice(QByteArray::fromRawData(bytes, sizeof(bytes) - 1), 9, 6);
        QVERIFY(text.utf8().constData() != bytes + 9);
        QVERIFY(text == "raw.ts");
    }
};

QTEST_GUILESS_MAIN(TextStorageTest)
#include "TextStorageTest.moc"
