#include "views/player/PlayerIndicator.h"

#include "player/VideoPlayer.h"
#include "repositories/util/UtilRepository.h"
#include "views/theme/AppFonts.h"

#include <QHBoxLayout>
#include <QLabel>

PlayerIndicator::PlayerIndicator(VideoPlayer *player, QWidget *parent)
    : QWidget(parent), m_player(player), m_position(new QLabel(this)), m_duration(new QLabel(this))
{
    const QString style = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(20).styleSheet();
    m_position->setStyleSheet(style);
    m_duration->setStyleSheet(style);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->addWidget(m_position);
    row->addStretch(1);
    row->addWidget(m_duration);
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, &PlayerIndicator::refresh);
    refresh();
}

QString PlayerIndicator::positionText() const
{
    return m_position->text();
}

QString PlayerIndicator::durationText() const
{
    return m_duration->text();
}

void PlayerIndicator::refresh()
{
    const double position = m_player ? m_player->state().position : 0;
    const double duration = m_player ? m_player->state().duration : 0;
    m_position->setText(UtilRepository::getTimeStrFromSeconds(static_cast<qint64>(position)));
    m_duration->setText(UtilRepository::getTimeStrFromSeconds(static_cast<qint64>(duration)));
}

void PlayerIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    m_timer.start();
}

void PlayerIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}
