#pragma once

#include <QAbstractButton>
#include <QList>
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
// Highlighted, it is outlined: the row the keyboard is on.
class Row final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlighted = false;
};
Row *row(const QString &icon, const QString &title, QWidget *control, QWidget *parent);

// The keyboard over a dialog's rows: Up and Down (and Tab, Shift+Tab) move between the rows,
// Left and Right change the row's value, Enter and Space act on it. Tab past the last row hands
// the keyboard to the button row below. The dialog forwards its keys and Tab moves here.
class RowWalk final {
public:
    struct Entry {
        Row *row = nullptr;
        std::function<void()> left;
        std::function<void()> right;
        std::function<void()> activate;
    };
    void add(Entry entry) { m_entries.append(std::move(entry)); }
    // What Tab on the last row does (the buttons take the keyboard).
    std::function<void()> pastLast;

    int current() const { return m_current; }
    void setCurrent(int index);
    // Draws the current row outlined while `shown`, none otherwise.
    void show(bool shown);
    // True when the key was one of the walk's.
    bool key(int key);
    // Tab (next) and Shift+Tab.
    bool tab(bool next);

private:
    QList<Entry> m_entries;
    int m_current = 0;
    bool m_shown = false;
};

// Paints the transparency chequer into the rectangle.
void paintChequer(class QPainter &painter, const QRectF &rect, int cell = 6);

} // namespace SettingControls
