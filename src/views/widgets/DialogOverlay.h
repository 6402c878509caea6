#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class NormalBtn;

// A pop-up inside the window: a dimmed layer over everything with a box in its centre. A click
// on the layer outside the box closes it. It lives on the screen stack when there is one, else
// directly over the window.
class DialogOverlay final : public QWidget {
    Q_OBJECT
public:
    explicit DialogOverlay(QWidget *box, QWidget *parent = nullptr);
    QWidget *box() const { return m_box; }
    // Closes the pop-up; safe to call more than once.
    void dismiss(const QVariant &result = QVariant());
    bool isDismissed() const { return m_dismissed; }

    // Shows the overlay over the window of context.
    void present(QWidget *context);
    // The overlay that holds the widget; null when none.
    static DialogOverlay *of(const QWidget *widget);

    // Buttons the keyboard chooses between: Left/Right and Tab move the highlight (no wrap for
    // the arrows), Enter or Space presses the highlighted one. Keys a pop-up with choices
    // handles do not reach the screen below.
    void setChoices(const QList<NormalBtn *> &buttons, int highlighted);
    int highlightedChoice() const { return m_highlighted; }
    void highlightChoice(int index);

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *m_box;
    bool m_dismissed = false;
    QList<QPointer<NormalBtn>> m_choices;
    int m_highlighted = -1;
};
