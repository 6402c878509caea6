#include "views/widgets/TimeCounter.h"

#include "views/base/ViewServices.h"
#include "views/theme/AppFonts.h"

#include <QLocale>
#include <QRegularExpression>

TimeCounter::TimeCounter(QWidget *parent) : QLabel(parent)
{
    setFont(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(18).font());
    setStyleSheet(QStringLiteral("color: white;"));
    m_timer.setInterval(kRedrawMs);
    connect(&m_timer, &QTimer::timeout, this, &TimeCounter::refresh);
    refresh();
}

void TimeCounter::refresh()
{
    const ViewServices &services = ViewServices::instance();
    // A lone "a" is the AM/PM marker, shown in capitals ("14:05 PM").
    static const QRegularExpression marker(QStringLiteral("(?<![A-Za-z'])a(?![A-Za-z'])"));
    QString format = services.timeFormat();
    format.replace(marker, QStringLiteral("AP"));
    // English AM/PM names whatever the system locale is.
    setText(QLocale(QLocale::English, QLocale::UnitedStates).toString(services.now(), format));
}

void TimeCounter::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    refresh();
    m_timer.start();
}

void TimeCounter::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    m_timer.stop();
}
