#pragma once

#include <QVariantAnimation>
#include <QWidget>

// A fading-circle spinner: a ring of orange dots that light up in turn, one turn every 1.2 s.
class LoadingWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 80;
    static constexpr int kTurnMs = 1200;
    static constexpr int kDots = 12;

    explicit LoadingWidget(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kSize, kSize}; }
    // The phase of the turn, 0 to 1; exposed so a preview can freeze a frame.
    void setPhase(qreal phase);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation m_turn;
    qreal m_phase = 0;
};
