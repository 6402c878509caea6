#pragma once

#include <QString>
#include <QStringList>

// The order people expect of file names: runs of digits compare by their value ("Ep2" before
// "Ep10"), everything else compares without regard to case ("apple" before "Banana"). Names
// equal that way are ordered by fewer leading zeros first, then case-sensitively, so the order
// is total and the same on every machine.
namespace NaturalOrder {

// Negative, zero or positive as a sorts before, with or after b.
int compare(const QString &a, const QString &b);
inline bool less(const QString &a, const QString &b)
{
    return compare(a, b) < 0;
}
void sort(QStringList &names);

} // namespace NaturalOrder
