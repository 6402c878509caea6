#pragma once

#include <QString>
#include <QStringList>

// The stored form of an id list: entries joined by ",", empty entries meaning nothing. An entry
// that itself holds a "," (M3U series ids are titles, and titles have commas) is written in
// double quotes with each inner quote doubled, so that it reads back whole; every other entry
// is written as it is, so lists without such ids keep their form.
namespace IdList {

QStringList split(const QString &text);
QString join(const QStringList &entries);

} // namespace IdList
