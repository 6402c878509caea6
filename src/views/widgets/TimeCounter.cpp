/*
 * A label showing the clock, redrawn by a timer that runs only while shown, by a change of the
 * settings' time format and by setClock().
 */
#include "views/widgets/TimeCounter.h"

#include "store/Settings.h"
#include "views/theme/AppFonts.h"

TimeCounter::TimeCounter(std::shared_ptr<Settings> settings, QWidget *parent)
    : QLabel(parent), m_settings(std::move(settings))
{
    setFont(AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(18).font());
    setStyleSheet(QStringLiteral("color: white;"));
    m_timer.setInterval(kRedrawMs);
    connect(&m_timer, &QTimer::timeout, this, &TimeCounter::refresh);
    if (m_settings)
        connect(m_settings.get(), &Settings::timeFormatChanged, this, &TimeCounter::refresh);
    // Gives a text before the first show.
    refresh();
}

void TimeCounter::setClock(ClockText::Clock clock)
{
    m_clock = std::move(clock);
    refresh();
}

void TimeCounter::refresh()
{
    // Without settings the 12-hour pattern is used.
    const QString pattern =
        m_settings ? m_settings->clockPattern() : Settings::clockPattern(Settings::TimeFormat::TwelveHour);
    setText(ClockText::format(ClockText::now(m_clock), pattern));
}

void TimeCounter::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    // The timer was stopped while hidden, so the text may be stale.
    refresh();
    m_timer.start();
}

void TimeCounter::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    m_timer.stop();
}
