/*
 * Reads the given clock or the system time, and formats times with a capital English AM/PM marker.
 */
#include "views/widgets/ClockText.h"

#include <QLocale>
#include <QRegularExpression>

namespace ClockText {

QDateTime now(const Clock &clock)
{
    return clock ? clock() : QDateTime::currentDateTime();
}

QString format(const QDateTime &time, const QString &pattern)
{
    // A lone "a", with no letter or quote beside it, becomes "AP"; an "a" inside words or quoted
    // text is untouched.
    static const QRegularExpression marker(QStringLiteral("(?<![A-Za-z'])a(?![A-Za-z'])"));
    QString capitals = pattern;
    capitals.replace(marker, QStringLiteral("AP"));
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, capitals);
}

} // namespace ClockText
