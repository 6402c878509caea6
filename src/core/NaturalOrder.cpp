#include "core/NaturalOrder.h"

#include <algorithm>

namespace NaturalOrder {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The end of the run that starts at `from`: digits, or anything but digits.
qsizetype runEnd(const QString &text, qsizetype from)
{
    const bool digits = isDigit(text[from]);
    qsizetype end = from + 1;
    while (end < text.size() && isDigit(text[end]) == digits)
        ++end;
    return end;
}

// Two digit runs by value, however long: without leading zeros the longer one is larger, and
// runs of one length compare digit by digit.
int compareNumbers(QStringView a, QStringView b, int &zeroTieBreak)
{
    qsizetype za = 0;
    while (za + 1 < a.size() && a[za] == u'0')
        ++za;
    qsizetype zb = 0;
    while (zb + 1 < b.size() && b[zb] == u'0')
        ++zb;
    const QStringView va = a.mid(za);
    const QStringView vb = b.mid(zb);
    if (va.size() != vb.size())
        return va.size() < vb.size() ? -1 : 1;
    if (const int c = va.compare(vb); c != 0)
        return c < 0 ? -1 : 1;
    if (zeroTieBreak == 0 && za != zb)
        zeroTieBreak = za < zb ? -1 : 1;
    return 0;
}

} // namespace

int compare(const QString &a, const QString &b)
{
    int zeroTieBreak = 0;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const qsizetype endA = runEnd(a, i);
        const qsizetype endB = runEnd(b, j);
        const QStringView runA = QStringView(a).mid(i, endA - i);
        const QStringView runB = QStringView(b).mid(j, endB - j);
        const bool digitsA = isDigit(a[i]);
        const bool digitsB = isDigit(b[j]);
        int c = 0;
        if (digitsA && digitsB)
            c = compareNumbers(runA, runB, zeroTieBreak);
        else if (digitsA != digitsB)
            c = digitsA ? -1 : 1; // a number sorts before text at the same place
        else
            c = runA.compare(runB, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0 ? -1 : 1;
        i = endA;
        j = endB;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1; // the shorter name, a prefix of the other, first
    if (zeroTieBreak != 0)
        return zeroTieBreak;
    const int exact = a.compare(b);
    return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}

void sort(QStringList &names)
{
    std::stable_sort(names.begin(), names.end(), less);
}

} // namespace NaturalOrder
