/*
 * Checks the payload scrambler against a hand-built layout: Base64 of the JSON text, a filler
 * inserted at position p, then two marker characters from the alphabet that give p and the filler
 * length n. Round trips are run for every p and n in range, and random draws are checked to cover
 * those ranges. Decoding is checked for its three outcomes: Invalid, NoPayload and Value. The
 * command-line tool is run as a child process to check its exit codes and output for the same
 * cases.
 */
#include "core/PayloadAlphabet.h"
#include "repositories/data_encode/DataEncodeRepository.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QtTest>

using Status = DataEncodeRepository::Decoded::Status;

namespace {

// Maps an index to its alphabet character; the index must lie inside the alphabet, since indexing
// is unchecked.
QChar letter(int position)
{
    return QLatin1Char(kPayloadAlphabet[size_t(position)]);
}

// Inverse of letter(); a character missing from the alphabet gives npos, which the int cast turns
// negative, and the checks below rely on that.
int position(QChar c)
{
    return int(kPayloadAlphabet.find(char(c.unicode())));
}

QString base64Of(const QString &json)
{
    // Standard padded Base64 of the UTF-8 bytes, the form the scrambler inserts filler into.
    return QString::fromLatin1(json.toUtf8().toBase64());
}

// Scrambles by hand, so that decoding is checked against the layout itself.
QString layout(const QString &base64, int p, const QString &filler)
{
    // Example: p = 4 and filler "xy" give the first 4 Base64 characters, "xy", the remaining
    // Base64, then letter(4) and letter(2).
    return base64.left(p) + filler + base64.mid(p) + letter(p) + letter(int(filler.size()));
}

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

CliRun runCli(const QStringList &args, const QByteArray &input)
{
    // Input is written in full and the write channel closed so the child sees end of input; after
    // a wait of up to 30 seconds, the exit code and both output streams are read.
    QProcess process;
    process.start(TestEnv::executable(QStringLiteral("tavrel-cli")), args);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// The smallest payload that always round-trips: 33 bytes.
const QString kSmall = QStringLiteral(R"({"mac":"00:1a:2b:3c:4d:5e","k":1})");
// Holds non-ASCII text and every JSON scalar type, so the round trip covers multi-byte UTF-8 and
// all value kinds.
const QString kLarge = QStringLiteral(R"({"app_device_id":"ab12","name":"Salon – Zoë ✓","urls":[1,2.5,true,null]})");

} // namespace

class ScramblerTest final : public QObject {
    Q_OBJECT
private slots:
    void roundTripsForEveryInsertionPointAndFillerLength()
    {
        DataEncodeRepository repository;
        for (const QString &json : {kSmall, kLarge}) {
            const QJsonValue expected = QJsonDocument::fromJson(json.toUtf8()).object();
            const QString base64 = base64Of(json);
            // Every (p, n) pair is tried on both payloads; kSmall's 44 Base64 characters still
            // leave text after the largest p.
            for (int p = DataEncodeRepository::minInsertAt; p <= DataEncodeRepository::maxInsertAt; ++p) {
                for (int n = 0; n <= DataEncodeRepository::maxFiller; ++n) {
                    const std::optional<QString> scrambled = DataEncodeRepository::customEncodeWith(json, p, n);
                    QVERIFY(scrambled);
                    // The output is the Base64 plus n filler characters plus two markers; for
                    // example, kSmall with n = 5 gives 44 + 5 + 2 = 51.
                    QCOMPARE(scrambled->size(), base64.size() + n + 2);
                    QCOMPARE(scrambled->left(p), base64.left(p));
                    // The Base64 after p resumes right after the n filler characters, unchanged.
                    QCOMPARE(scrambled->mid(p + n, base64.size() - p), base64.mid(p));
                    // The last two characters encode p first and then n, as alphabet positions.
                    QCOMPARE(scrambled->right(2), QString(letter(p)) + letter(n));
                    const auto decoded = repository.customDecode(*scrambled);
                    QCOMPARE(decoded.status, Status::Value);
                    QCOMPARE(decoded.value, expected);
                }
            }
        }
    }

    void noFillerMeansBase64AndMarkers()
    {
        // With n = 0 nothing is inserted at p = 17, so the output is the Base64 followed by just
        // the two markers.
        const std::optional<QString> scrambled = DataEncodeRepository::customEncodeWith(kSmall, 17, 0);
        QVERIFY(scrambled);
        QCOMPARE(*scrambled, base64Of(kSmall) + letter(17) + letter(0));
    }

    // Random draws cover exactly p in 2..43, n in 0..61 and every alphabet character; two
    // encodings of one payload differ and both decode to it.
    void randomDrawsCoverTheirRanges()
    {
        DataEncodeRepository repository;
        QSet<int> ps, ns;
        QSet<QString> texts;
        // 6000 draws are enough for all 42 values of p and 62 of n to appear; only the first 50
        // draws are also decoded.
        for (int i = 0; i < 6000; ++i) {
            const std::optional<QString> scrambled = repository.customEncode(kLarge);
            QVERIFY(scrambled);
            texts.insert(*scrambled);
            ps.insert(position(scrambled->at(scrambled->size() - 2)));
            ns.insert(position(scrambled->back()));
            if (i < 50)
                QCOMPARE(repository.customDecode(*scrambled).value, QJsonDocument::fromJson(kLarge.toUtf8()).object());
        }
        // Exactly 42 distinct values bounded by 2 and 43 means every p from 2 to 43 was drawn.
        QCOMPARE(ps.size(), 42);
        QCOMPARE(*std::min_element(ps.begin(), ps.end()), 2);
        QCOMPARE(*std::max_element(ps.begin(), ps.end()), 43);
        QCOMPARE(ns.size(), 62);
        // Fewer than 100 repeats in 6000 draws shows that encoding the same payload gives
        // different texts.
        QVERIFY(texts.size() > 5900);

        // 20000 characters make every one of the 62 alphabet characters appear, and each drawn
        // character must be in the alphabet.
        const QString filler = DataEncodeRepository::randomString(20000);
        QCOMPARE(filler.size(), 20000);
        QSet<QChar> seen(filler.begin(), filler.end());
        QCOMPARE(seen.size(), 62);
        for (const QChar c : seen)
            QVERIFY(position(c) >= 0);
        QVERIFY(DataEncodeRepository::randomString(0).isEmpty());
    }

    void shortPayloadsAreRefused()
    {
        DataEncodeRepository repository;
        // 30 bytes give 40 Base64 characters: too short for p up to 43. 31 bytes give 44.
        const QString thirty = QStringLiteral(R"({"a":"0123456789abcdefghijkl"})");
        QCOMPARE(thirty.size(), 30);
        // Fifty tries all fail, so the refusal does not depend on which p happens to be drawn.
        for (int i = 0; i < 50; ++i)
            QVERIFY(!repository.customEncode(thirty));
        QVERIFY(!repository.customEncode(QStringLiteral("{}")));
        // One trailing space brings the size to 31 bytes and 44 Base64 characters, which is
        // enough.
        QVERIFY(repository.customEncode(thirty + QLatin1Char(' ')));
        // n = 62 lies past the largest filler length, and p = -1 lies before the first position;
        // both are refused outright.
        QVERIFY(!DataEncodeRepository::customEncodeWith(kSmall, 2, 62));
        QVERIFY(!DataEncodeRepository::customEncodeWith(kSmall, -1, 0));
    }

    void decodeOutcomes_data()
    {
        QTest::addColumn<QString>("scrambled");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("value"); // compact JSON in an array, for Value rows

        const QString b = base64Of(kSmall);
        // The status is carried as an int in the table; the value is given only for rows that
        // expect Value.
        const auto row = [](const char *name, const QString &text, Status status, const QByteArray &value = {}) {
            QTest::newRow(name) << text << int(status) << value;
        };
        row("empty", QString(), Status::Invalid);
        row("one character", QStringLiteral("a"), Status::Invalid);
        row("marker outside the alphabet", b + letter(5) + QLatin1Char('-'), Status::Invalid);
        row("non-ASCII marker", b + QStringLiteral("é") + letter(0), Status::Invalid);
        // The body "abcdef" has 6 characters, but p = 3 plus n = 4 needs 7, so the row is Invalid.
        row("body shorter than p + n", QStringLiteral("abcdef") + letter(3) + letter(4), Status::Invalid);
        row("not Base64", layout(QStringLiteral("eyJh*jox fQ=="), 4, QString()), Status::Invalid);
        row("Base64 of text that is not JSON",
            layout(base64Of(QStringLiteral("hello, not json")), 3, QStringLiteral("xy")), Status::Invalid);
        // "1,2" holds two values rather than one JSON document, so it is refused.
        row("Base64 of two values", layout(base64Of(QStringLiteral("1,2")), 2, QString()), Status::Invalid);
        row("Base64 of invalid UTF-8", layout(QString::fromLatin1(QByteArray("\"\xff\xfe\"").toBase64()), 2, QString()),
            Status::Invalid);
        // With p = 0 nothing precedes the filler, giving NoPayload rather than Invalid.
        row("empty head", b + letter(0) + letter(3), Status::NoPayload);
        // Example: p = 40 and n = 4 on a 44-character body place the filler last, leaving no
        // Base64 after it.
        row("empty tail", b.left(40) + QStringLiteral("abcd") + letter(40) + letter(4), Status::NoPayload);
        // Example: p = 10 and n = 34 on the 44-character Base64 make the filler take every
        // character after position 10.
        row("filler eats the tail", b + letter(10) + letter(int(b.size()) - 10), Status::NoPayload);
        row("a number", layout(base64Of(QStringLiteral("12345")), 2, QStringLiteral("Q")), Status::Value, "[12345]");
        row("a text", layout(base64Of(QStringLiteral("\"ok\"")), 2, QString()), Status::Value, "[\"ok\"]");
        row("null", layout(base64Of(QStringLiteral("null")), 2, QString()), Status::Value, "[null]");
        row("a list", layout(base64Of(QStringLiteral("[1,{\"a\":2}]")), 5, QStringLiteral("zz9")), Status::Value,
            "[[1,{\"a\":2}]]");
    }

    void decodeOutcomes()
    {
        QFETCH(QString, scrambled);
        QFETCH(int, status);
        QFETCH(QByteArray, value);
        const auto decoded = DataEncodeRepository().customDecode(scrambled);
        QCOMPARE(int(decoded.status), status);
        if (decoded.status == Status::Value)
            QCOMPARE(QJsonArray{decoded.value}, QJsonDocument::fromJson(value).array());
    }

    void commandLine()
    {
        // The trailing newline must not stop encoding; decoding that output must give back the
        // same object.
        const CliRun encoded = runCli({"scramble", "encode"}, kLarge.toUtf8() + "\n");
        QCOMPARE(encoded.exitCode, 0);
        const CliRun decoded = runCli({"scramble", "decode"}, encoded.out);
        QCOMPARE(decoded.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(decoded.out).object(), QJsonDocument::fromJson(kLarge.toUtf8()).object());
        QCOMPARE(decoded.out.count('\n'), 1); // compact: one line

        // A payload with nothing in it exits with 1 and prints nothing.
        const CliRun empty = runCli({"scramble", "decode"}, base64Of(kSmall).toLatin1() + letter(0).toLatin1() + "5");
        QCOMPARE(empty.exitCode, 1);
        QVERIFY(empty.out.isEmpty());

        // Input that is not a payload exits with 2, prints nothing on standard output and explains
        // on standard error.
        const CliRun broken = runCli({"scramble", "decode"}, "not a payload!");
        QCOMPARE(broken.exitCode, 2);
        QVERIFY(broken.out.isEmpty());
        QVERIFY(!broken.err.isEmpty());

        // A payload too short to scramble also exits with 2.
        const CliRun tooShort = runCli({"scramble", "encode"}, "{}");
        QCOMPARE(tooShort.exitCode, 2);

        const CliRun alphabet = runCli({"scramble", "alphabet"}, {});
        QCOMPARE(alphabet.exitCode, 0);
        // The alphabet command prints the alphabet text itself, compared after trimming the line
        // ending.
        QCOMPARE(alphabet.out.trimmed(), QByteArray(kPayloadAlphabet.data(), qsizetype(kPayloadAlphabet.size())));
    }
};

QTEST_GUILESS_MAIN(ScramblerTest)
#include "ScramblerTest.moc"
