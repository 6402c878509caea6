#include "support/FuzzReplay.h"

#include <QtTest>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, unsigned long size);

// The record, payload and M3U fuzz targets, replayed over their seeds and mutations of them in the
// ordinary build (the libFuzzer build runs them for longer).
class FuzzReplayTest final : public QObject {
    Q_OBJECT
private slots:
    void replaysSeedsAndMutations()
    {
        const int runs = replayFuzzTarget(LLVMFuzzerTestOneInput, QStringLiteral(TAVREL_FUZZ_SEEDS), 1500);
        QVERIFY2(runs > 1500, "no seeds found");
    }
};

QTEST_GUILESS_MAIN(FuzzReplayTest)
#include "FuzzReplayTest.moc"
