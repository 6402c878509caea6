/*
 * Tests ChannelNumberEntry, which turns typed digits into a chosen channel number and its position
 * in a list. Each test starts from a fresh entry built by init, with a FakeTimer so the test
 * decides when the wait runs out, and a QSignalSpy that records every chosen(number, position)
 * emission. The table test traces when a number is taken at once and when it waits for a longer
 * one. Other tests check that each digit restarts the wait, Enter and Escape, the five-digit cap,
 * and a real timer running out.
 */
#include "blocs/guide/ChannelNumberEntry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A wait the test runs out itself.
struct FakeTimer {
    // Tests compare this with kWaitMs to see that the wait is armed, and with -1 to see that it
    // was stopped.
    int running = -1; // the ms asked for; -1 when stopped
    int starts = 0;
    // The lambdas capture this. init assigns m_timer in place before building the entry, so the
    // captured address stays that of the member for the whole test.
    ChannelNumberEntry::Timer timer()
    {
        return {[this](int ms) {
                    running = ms;
                    ++starts;
                },
                [this] { running = -1; }};
    }
};

// Positions follow the order given, so a number's index in the list is its expected position.
// Duplicates are kept as separate channels.
ChannelList numbered(std::initializer_list<int> numbers)
{
    ChannelList channels;
    for (const int n : numbers) {
        auto channel = std::make_shared<ChannelModel>(ChannelModel{.id = QStringLiteral("id%1").arg(n)});
        channel->number = n;
        channels.append(channel);
    }
    return channels;
}

} // namespace

class ChannelNumberEntryTest : public QObject {
    Q_OBJECT

    FakeTimer m_timer;
    std::unique_ptr<ChannelNumberEntry> m_entry;
    std::unique_ptr<QSignalSpy> m_chosen;

    // A QVERIFY failure here returns only from type; the calling test goes on and fails on its
    // next check.
    void type(const QString &digits)
    {
        for (const QChar c : digits)
            QVERIFY(m_entry->pressDigit(c.digitValue()));
    }
    // The number and position taken last; {-2, -2} when none was.
    std::pair<int, int> taken() const
    {
        // -2 is kept apart from -1, which the entry reports for a number that is not in the list.
        if (m_chosen->isEmpty())
            return {-2, -2};
        const QList<QVariant> last = m_chosen->last();
        return {last.at(0).toInt(), last.at(1).toInt()};
    }

private slots:
    // Runs before every test function, so no spy count or timer state carries over between tests.
    void init()
    {
        m_timer = FakeTimer{};
        m_entry = std::make_unique<ChannelNumberEntry>(m_timer.timer());
        // Positions: 1..12 at 0..11, then 100, 250, 1000, 12345, and a duplicate 5 at the end.
        m_entry->setNumbers(
            ChannelNumbers(numbered({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 250, 1000, 12345, 5})));
        m_chosen = std::make_unique<QSignalSpy>(m_entry.get(), &ChannelNumberEntry::chosen);
    }

    // When the number is taken: (digits typed, then the wait ran out or not) -> (number, position).
    void whenTheNumberIsTaken_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("waitRunsOut");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("index");
        // "3" is taken at once because no other number starts with 3; channel 3 sits at position
        // 2.
        QTest::newRow("no longer number: at once") << "3" << false << 3 << 2;
        // "1" must wait because 10, 11, 12, 100, 1000 and 12345 all start with it.
        QTest::newRow("a longer one may follow: after the wait") << "1" << true << 1 << 0;
        QTest::newRow("second digit ends it") << "11" << false << 11 << 10;
        QTest::newRow("12 may become 12345") << "12" << true << 12 << 11;
        QTest::newRow("10 may become 100, 100 may become 1000") << "100" << true << 100 << 12;
        QTest::newRow("1000 is the longest") << "1000" << false << 1000 << 14;
        // "25" waits because of 250; at "250" nothing longer starts with it, so 250 is taken at
        // position 13.
        QTest::newRow("25 waits for 250") << "250" << false << 250 << 13;
        QTest::newRow("five digits at most") << "12345" << false << 12345 << 15;
        QTest::newRow("leading zero") << "03" << false << 3 << 2;
        QTest::newRow("unknown number") << "9" << false << 9 << 8;
        // 13 is taken at once because no listed number starts with 13; 12345 starts with 12. The
        // position is -1.
        QTest::newRow("no channel 13") << "13" << false << 13 << -1;
        QTest::newRow("no channel 20 (nothing starts with 20)") << "20" << false << 20 << -1;
        // 5 appears at positions 4 and 16, and the expected position is the earlier one.
        QTest::newRow("the first of two with the same number") << "5" << false << 5 << 4;
    }
    // Types the digits. If a longer number may follow, it checks the armed wait and the shown
    // digits, then fires timeout by hand. It then expects exactly one emission and a stopped,
    // inactive entry.
    void whenTheNumberIsTaken()
    {
        QFETCH(QString, digits);
        QFETCH(bool, waitRunsOut);
        QFETCH(int, number);
        QFETCH(int, index);
        type(digits);
        if (waitRunsOut) {
            QCOMPARE(m_chosen->size(), 0);
            QCOMPARE(m_timer.running, ChannelNumberEntry::kWaitMs);
            QCOMPARE(m_entry->digits(), digits);
            // Stands in for the timer firing; the entry's own timeout handler takes the pending
            // number.
            m_entry->timeout();
        }
        QCOMPARE(m_chosen->size(), 1);
        QCOMPARE(taken(), std::make_pair(number, index));
        QVERIFY(!m_entry->isActive());
        QCOMPARE(m_timer.running, -1);
    }

    void eachDigitRestartsTheWait()
    {
        type(QStringLiteral("1"));
        QCOMPARE(m_timer.starts, 1);
        type(QStringLiteral("0"));
        QCOMPARE(m_timer.starts, 2);
        QCOMPARE(m_timer.running, ChannelNumberEntry::kWaitMs);
        QCOMPARE(m_chosen->size(), 0);
    }

    void enterTakesAndEscapeCancels()
    {
        QSignalSpy digits(m_entry.get(), &ChannelNumberEntry::digitsChanged);
        QVERIFY(!m_entry->take()); // nothing typed: Enter is not the entry's
        QVERIFY(!m_entry->cancel());
        type(QStringLiteral("1"));
        QCOMPARE(digits.last().at(0).toString(), QStringLiteral("1"));
        QVERIFY(m_entry->take());
        QCOMPARE(taken(), std::make_pair(1, 0));
        QCOMPARE(digits.last().at(0).toString(), QString());

        type(QStringLiteral("10"));
        QVERIFY(m_entry->cancel());
        QCOMPARE(m_timer.running, -1);
        QCOMPARE(digits.last().at(0).toString(), QString());
        m_entry->timeout(); // a wait that ran out after the cancel takes nothing
        QCOMPARE(m_chosen->size(), 1);
    }

    void fiveDigitsAtMost()
    {
        // Without a list every digit ends the number at once; with only long numbers, five digits
        // are the most.
        m_entry->setNumbers(ChannelNumbers(numbered({11111})));
        type(QStringLiteral("1111"));
        QCOMPARE(m_chosen->size(), 0);
        // The fifth digit takes 11112 at once even though it is not listed, giving position -1.
        QVERIFY(m_entry->pressDigit(2));
        QCOMPARE(taken(), std::make_pair(11112, -1));
        // Only 0 to 9 are digits; anything else is refused with false and nothing changes.
        QVERIFY(!m_entry->pressDigit(10));
        QVERIFY(!m_entry->pressDigit(-1));
    }

    void realTimerRunsOut()
    {
        // The default constructor uses a real timer, so this test needs a running event loop.
        ChannelNumberEntry entry;
        entry.setNumbers(ChannelNumbers(numbered({1, 10})));
        QSignalSpy chosen(&entry, &ChannelNumberEntry::chosen);
        entry.pressDigit(1);
        QCOMPARE(chosen.size(), 0);
        // QSignalSpy::wait spins the event loop until chosen fires or the limit passes. The extra
        // 2000 ms covers a slow machine.
        QVERIFY(chosen.wait(ChannelNumberEntry::kWaitMs + 2000));
        QCOMPARE(chosen.first().at(0).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(ChannelNumberEntryTest)
#include "ChannelNumberEntryTest.moc"
