#include "blocs/Bloc.h"
#include "support/StateRecorder.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTest>

#include <chrono>

namespace {

// `note` takes no part in equality, like the fields outside equality of the real states.
struct TestState {
    int status = 0;
    int value = 0;
    int note = 0;
    friend bool operator==(const TestState &a, const TestState &b) { return a.status == b.status && a.value == b.value; }
};

class TestBloc final : public Bloc<TestState> {
public:
    void set(int status, int value, int note = 0)
    {
        post([this, status, value, note] { emitState(TestState{status, value, note}); });
    }
    void publishNow(TestState state) { emitState(state); }
    // Publishes `status` after a wait, from the state current then.
    void later(int status, int ms)
    {
        post([this, status, ms] { slow(status, ms); });
    }

private:
    QCoro::Task<> slow(int status, int ms)
    {
        const auto guard = alive();
        co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
        if (!guard)
            co_return;
        TestState next = state();
        next.status = status;
        emitState(next);
    }
};

} // namespace

class BlocBaseTest : public QObject {
    Q_OBJECT

private slots:
    void equalStatesAreNotPublished()
    {
        TestBloc bloc;
        StateRecorder recorder(bloc);
        bloc.set(1, 10);
        bloc.set(1, 10);       // equal
        bloc.set(1, 10, 5);    // differs only outside equality
        bloc.set(2, 10);
        bloc.set(1, 10);       // equal to an earlier state, not to the current one
        QVERIFY(recorder.waitForCount(3));
        recorder.settle();
        QCOMPARE(recorder.count(), size_t(3));
        QCOMPARE(recorder.states()[0].status, 1);
        QCOMPARE(recorder.states()[1].status, 2);
        QCOMPARE(recorder.states()[2].status, 1);
        QCOMPARE(bloc.state().note, 0);
    }

    void eventsAreQueuedNotRunInline()
    {
        TestBloc bloc;
        StateRecorder recorder(bloc);
        bloc.set(1, 1);
        QCOMPARE(recorder.count(), size_t(0));
        QCOMPARE(bloc.state().status, 0);
        QVERIFY(recorder.waitForCount(1));
    }

    // A listener that publishes while being notified: every listener still sees every state, in
    // the order they were published.
    void listenersSeeEveryStateInOrder()
    {
        TestBloc bloc;
        QList<int> first;
        QList<int> second;
        bloc.listen([&](const TestState &s) {
            first.append(s.status);
            if (s.status == 1)
                bloc.publishNow(TestState{2, 0, 0});
        });
        bloc.listen([&](const TestState &s) { second.append(s.status); });
        bloc.publishNow(TestState{1, 0, 0});
        QCOMPARE(first, QList<int>({1, 2}));
        QCOMPARE(second, QList<int>({1, 2}));
        QCOMPARE(bloc.state().status, 2);
    }

    void listenerWithContextStopsWithIt()
    {
        TestBloc bloc;
        int calls = 0;
        auto *context = new QObject;
        bloc.listen([&](const TestState &) { ++calls; }, context);
        const int other = bloc.listen([&](const TestState &) { calls += 100; });
        bloc.publishNow(TestState{1, 0, 0});
        QCOMPARE(calls, 101);
        delete context;
        bloc.unlisten(other);
        bloc.publishNow(TestState{2, 0, 0});
        QCOMPARE(calls, 101);
    }

    // A slow handler publishes from the state current when it resumes, after a fast one.
    void handlersInterleaveAtWaits()
    {
        TestBloc bloc;
        StateRecorder recorder(bloc);
        bloc.later(7, 60);
        bloc.set(1, 42);
        QVERIFY(recorder.waitForCount(2));
        QCOMPARE(recorder.states()[0].status, 1);
        QCOMPARE(recorder.states()[1].status, 7);
        QCOMPARE(recorder.states()[1].value, 42);
    }

    // A controller destroyed with a handler waiting and an event queued: neither touches it later.
    void destroyedControllerDropsItsHandlers()
    {
        int published = 0;
        {
            TestBloc bloc;
            bloc.listen([&](const TestState &) { ++published; });
            bloc.later(3, 20);
            QTest::qWait(1); // the slow handler is now waiting
            bloc.set(4, 4);  // queued, not started
        }
        QTest::qWait(80);
        QCOMPARE(published, 0);
    }
};

QTEST_GUILESS_MAIN(BlocBaseTest)
#include "BlocBaseTest.moc"
