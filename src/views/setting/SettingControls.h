#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>

class NormalBtn;
class QHBoxLayout;

// Small controls of the picture-in-picture and subtitle dialogs.
namespace SettingControls {

// "-", the value read-only, "+": the two buttons call the steps, the middle shows the text.
class Stepper final : public QWidget {
    Q_OBJECT
public:
    explicit Stepper(QWidget *parent = nullptr);
    NormalBtn *minus() const { return m_minus; }
    NormalBtn *plus() const { return m_plus; }
    NormalBtn *value() const { return m_value; }
    void setText(const QString &text);

private:
    NormalBtn *m_minus;
    NormalBtn *m_value;
    NormalBtn *m_plus;
};

// An on/off switch: a rounded track, green when on, with a white knob.
class Switch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {52, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A square filled with a colour, over a chequer so that transparency shows.
class Swatch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit Swatch(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {36, 36}; }
    void setColour(const QColor &colour);
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};

// A settings row: an optional icon from the assets, a title, and the control at the far right.
QWidget *row(const QString &icon, const QString &title, QWidget *control, QWidget *parent);

// Paints the transparency chequer into the rectangle.
void paintChequer(class QPainter &painter, const QRectF &rect, int cell = 6);

} // namespace SettingControls
