#pragma once

#include <QString>

// Runs a fuzz entry point without libFuzzer, so ordinary builds exercise it too: every seed file
// of a folder, then `mutations` deterministic mutations of each seed (byte flips, cuts, copied
// runs and inserted JSON fragments). Returns the number of inputs run; the entry point itself
// aborts on a fault.
int replayFuzzTarget(int (*target)(const unsigned char *, unsigned long), const QString &seedFolder, int mutations);
