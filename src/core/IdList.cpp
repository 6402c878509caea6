/*
 * Reads and writes the comma-joined id list one entry at a time, so that a quoted entry may hold
 * commas and doubled quotes.
 */
#include "core/IdList.h"

namespace IdList {

QStringList split(const QString &text)
{
    QStringList entries;
    const qsizetype size = text.size();
    qsizetype at = 0;
    // Running up to at == size also covers the position after a trailing comma; the empty entry
    // found there is dropped.
    while (at <= size) {
        QString entry;
        qsizetype next = -1;
        if (at < size && text[at] == u'"') {
            // A quoted entry ends at a quote that is not doubled, right before a "," or the end.
            QString inner;
            qsizetype i = at + 1;
            bool closed = false;
            while (i < size) {
                if (text[i] == u'"') {
                    if (i + 1 < size && text[i + 1] == u'"') {
                        inner += u'"';
                        i += 2;
                        continue;
                    }
                    // A quote followed by anything but a comma or the end does not close the
                    // entry: "a"b,c reads as the plain entries "a"b and c.
                    closed = i + 1 == size || text[i + 1] == u',';
                    break;
                }
                inner += text[i++];
            }
            if (closed) {
                entry = inner;
                next = i + 1;
            }
        }
        if (next < 0) {
            // Plain entry (or a quote that does not close: taken as it stands).
            const qsizetype comma = text.indexOf(u',', at);
            next = comma < 0 ? size : comma;
            entry = text.mid(at, next - at);
        }
        // Empty entries, as between two adjacent commas, are skipped.
        if (!entry.isEmpty())
            entries.append(entry);
        at = next + 1;
    }
    return entries;
}

QString join(const QStringList &entries)
{
    QString text;
    bool first = true;
    for (const QString &entry : entries) {
        if (!first)
            text += u',';
        first = false;
        // Only entries holding a comma are quoted, with inner quotes doubled so that split reads
        // them back as one entry.
        if (entry.contains(u',')) {
            QString quoted = entry;
            quoted.replace(u'"', QStringLiteral("\"\""));
            text += u'"' + quoted + u'"';
        } else {
            text += entry;
        }
    }
    return text;
}

} // namespace IdList
