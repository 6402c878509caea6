#pragma once

#include <QList>
#include <QPropertyAnimation>
#include <QWidget>

class QLabel;

// One choice of the drawer: a 40-high row with a round amber mark, an optional picture and a label.
class RadioRow final : public QWidget {
    Q_OBJECT
public:
    RadioRow(const QString &label, const QPixmap &picture, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString label() const { return m_label; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_label;
    QPixmap m_picture;
    bool m_selected = false;
};

// The drawer sliding in from the right edge of the player: play speed, picture-in-picture corner
// and window aspect. It only reports choices; the control bar decides what they change.
class PlayerSettingsDrawer final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 630;
    static constexpr int kSlideMs = 200;
    enum class Section { Speed, Corner, Aspect };

    explicit PlayerSettingsDrawer(QWidget *parent = nullptr);

    // Marks the current values.
    void setCurrent(double rate, int corner, int aspect);
    void open();
    void close();
    bool isOpen() const { return m_open; }
    RadioRow *option(Section section, int index) const;
    int optionCount(Section section) const;
    // "x" and the rate with one decimal.
    static QString rateLabel(double rate);

signals:
    void rateChosen(double rate);
    void cornerChosen(int corner);
    void aspectChosen(int aspect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<RadioRow *> m_rates;
    QList<RadioRow *> m_corners;
    QList<RadioRow *> m_aspects;
    QPropertyAnimation m_slide;
    bool m_open = false;
};
