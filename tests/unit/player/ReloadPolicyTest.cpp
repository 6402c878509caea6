// The reopen rule of the control layer, report by report, without a player.
#include "player/ReloadPolicy.h"

#include <QtTest>

namespace {
using Outcome = ReloadPolicy::Outcome;
}

class ReloadPolicyTest final : public QObject {
    Q_OBJECT

private slots:
    // A stream that keeps failing is reopened three times, one reopen at a time, then the
    // failure stands.
    void failuresReopenUpToTheLimitThenStand()
    {
        ReloadPolicy policy(true);
        for (int attempt = 1; attempt <= ReloadPolicy::kLimit; ++attempt) {
            const Outcome first = policy.failed();
            QVERIFY(first.reopen);
            QCOMPARE(first.status, PlayerStatus::playing); // the spinner, not the error, meanwhile
            QCOMPARE(policy.count(), attempt);
            // The end of buffering that comes with the same error asks nothing more.
            const Outcome echo = policy.buffering(false, false);
            QVERIFY(!echo.reopen);
            QCOMPARE(policy.count(), attempt);
            policy.reopenStarted();
        }
        const Outcome last = policy.failed();
        QVERIFY(!last.reopen);
        QCOMPARE(last.status, PlayerStatus::error);
        QCOMPARE(policy.count(), ReloadPolicy::kLimit);
    }

    void aPictureResetsTheCount()
    {
        ReloadPolicy policy(true);
        QVERIFY(policy.failed().reopen);
        policy.reopenStarted();
        QVERIFY(policy.failed().reopen);
        policy.reopenStarted();
        QCOMPARE(policy.count(), 2);
        // Buffering alone is no sign the stream works: the count stays.
        QCOMPARE(policy.buffering(true, false).status, PlayerStatus::buffering);
        QCOMPARE(policy.count(), 2);
        QCOMPARE(policy.playing(false).status, std::nullopt);
        QCOMPARE(policy.playing(true).status, PlayerStatus::playing);
        QCOMPARE(policy.count(), 0);
        // Buffering that ends on a picture needs no reopen.
        const Outcome settled = policy.buffering(false, true);
        QVERIFY(!settled.reopen);
        QCOMPARE(settled.status, PlayerStatus::playing);
    }

    void bufferingEndingWithoutPictureReopens()
    {
        ReloadPolicy policy(true);
        const Outcome outcome = policy.buffering(false, false);
        QVERIFY(outcome.reopen);
        QCOMPARE(policy.count(), 1);
        QVERIFY(policy.isPending());
        // While the reopen is pending an error changes nothing.
        const Outcome error = policy.failed();
        QVERIFY(!error.reopen);
        QCOMPARE(error.status, PlayerStatus::playing);
        QCOMPARE(policy.count(), 1);
    }

    void withoutAHostTheFirstFailureStands()
    {
        ReloadPolicy policy(false);
        const Outcome outcome = policy.failed();
        QVERIFY(!outcome.reopen);
        QCOMPARE(outcome.status, PlayerStatus::error);
        QCOMPARE(policy.count(), ReloadPolicy::kLimit);
        // Later ends of buffering show the error layer's status, not a reopen.
        QVERIFY(!policy.buffering(false, false).reopen);
    }
};

QTEST_MAIN(ReloadPolicyTest)
#include "ReloadPolicyTest.moc"
