#pragma once

#include <QAbstractButton>
#include <QKeyEvent>

// A button of a screen that moves the keyboard's choice itself: Space clicks it while it has the
// focus, and every other key goes on to the screen (a plain button would take the arrows to move
// the focus along the window's chain).
class KeyPassButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space)
            QAbstractButton::keyPressEvent(event);
        else
            event->ignore();
    }
};
