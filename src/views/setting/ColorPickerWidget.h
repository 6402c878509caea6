#pragma once

#include <QColor>
#include <QWidget>

// A colour picker without text: a saturation-value area for the current hue, a hue slider and
// an opacity slider. Every change is reported at once.
class ColorPickerWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kAreaHeight = 280; // 70 % of the width
    static constexpr int kSliderHeight = 22;
    static constexpr int kGap = 14;

    explicit ColorPickerWidget(const QColor &start, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QColor colour() const;

    // Where each part lies, for the mouse.
    QRect areaRect() const;
    QRect hueRect() const;
    QRect alphaRect() const;

signals:
    void colourChanged(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Part { None, Area, Hue, Alpha };
    void track(const QPoint &pos);

    // Kept apart so that the hue of a grey or black survives.
    qreal m_hue = 0;
    qreal m_saturation = 0;
    qreal m_value = 1;
    qreal m_alpha = 1;
    Part m_dragging = Part::None;
};
