/*
 * Draws a ring of kDots orange dots that light up in turn. m_turn loops from 0 to 1 while the
 * widget is shown and stops when it is hidden; each value becomes m_phase, which paintEvent turns
 * into the lit dot and the fading trail behind it.
 */
#include "views/widgets/LoadingWidget.h"

#include "views/theme/AppColors.h"

#include <QPainter>
#include <QtMath>

LoadingWidget::LoadingWidget(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(1.0);
    m_turn.setDuration(kTurnMs);
    // A loop count of -1 repeats until stopped.
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setPhase(v.toReal()); });
}

void LoadingWidget::setPhase(qreal phase)
{
    m_phase = phase;
    update();
}

void LoadingWidget::showEvent(QShowEvent *)
{
    m_turn.start();
}

void LoadingWidget::hideEvent(QHideEvent *)
{
    m_turn.stop();
}

void LoadingWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal ring = kSize / 2.0 - kSize * 0.09;
    const qreal dot = kSize * 0.075;
    // Phase 0.5 with 12 dots lights dot 6; the modulo maps phase 1.0 back to dot 0.
    const int lit = int(m_phase * kDots) % kDots;
    for (int i = 0; i < kDots; ++i) {
        // The lit dot is opaque; the ones behind it fade out over the rest of the ring.
        const int behind = (lit - i + kDots) % kDots;
        QColor c = AppColors::kOrange;
        c.setAlphaF(qMax(0.12, 1.0 - behind / qreal(kDots)));
        p.setBrush(c);
        // Angles start at the top, and grow clockwise on screen because y points down.
        const qreal angle = 2 * M_PI * i / kDots - M_PI / 2;
        p.drawEllipse(centre + QPointF(qCos(angle) * ring, qSin(angle) * ring), dot, dot);
    }
}
