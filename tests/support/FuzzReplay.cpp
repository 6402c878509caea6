/*
 * mutate applies one to four random edits to a copy of a seed, and replayFuzzTarget runs each seed
 * file, then its mutations, from one generator.
 */
#include "support/FuzzReplay.h"

#include <QDir>
#include <QFile>

#include <random>

namespace {

QByteArray mutate(QByteArray input, std::mt19937 &random)
{
    static const QByteArray fragments[] = {
        "null",           "1",  "1.0", "-0",          "1e308",   "\"\"",
        "\"1\"",          "[]", "{}",  "true",        "\"=\"",   "9223372036854775808",
        "{\"a\":[1,{}]}", ",",  ":",   "\"\\u00e9\"", "\"\\\"\""};
    const int steps = 1 + int(random() % 4);
    for (int s = 0; s < steps; ++s) {
        const qsizetype at = input.isEmpty() ? 0 : qsizetype(random() % quint32(input.size()));
        // Cases 3 and 4 share the default, so two edits in five insert a fragment; an overwrite on
        // empty input does nothing.
        switch (random() % 5) {
        case 0:
            if (!input.isEmpty())
                input[at] = char(random() % 256);
            break;
        case 1:
            input.remove(at, qsizetype(random() % 8));
            break;
        case 2:
            // Re-inserts up to 15 bytes copied from elsewhere in the input.
            input.insert(at, input.mid(qsizetype(random() % quint32(input.size() + 1)), qsizetype(random() % 16)));
            break;
        default:
            input.insert(at, fragments[random() % std::size(fragments)]);
        }
    }
    return input;
}

} // namespace

int replayFuzzTarget(int (*target)(const unsigned char *, unsigned long), const QString &seedFolder, int mutations)
{
    // One fixed-seed generator for all seeds, with files in name order, makes every run see the
    // same inputs.
    std::mt19937 random(20240305);
    int runs = 0;
    const QDir folder(seedFolder);
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray seed = file.readAll();
        target(reinterpret_cast<const unsigned char *>(seed.constData()), seed.size());
        ++runs;
        for (int i = 0; i < mutations; ++i) {
            // Each mutation starts from the seed, not from the previous mutation; 3 seeds with 10
            // mutations give 33 runs.
            const QByteArray input = mutate(seed, random);
            target(reinterpret_cast<const unsigned char *>(input.constData()), input.size());
            ++runs;
        }
    }
    return runs;
}
