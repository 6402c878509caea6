#pragma once

#include "store/BoxCodec.h"

#include <QFile>
#include <QTest>

// Raw file access and frame building shared by the store tests that write box logs by hand.
namespace BoxFileHelpers {

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// One log frame setting key to value, as the store writes it.
inline QByteArray frame(const QByteArray &key, const QByteArray &value)
{
    QByteArray out;
    BoxCodec::appendFrame(out, key, value);
    return out;
}

} // namespace BoxFileHelpers
