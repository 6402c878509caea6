#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class LockInputWidget;
class NormalBtn;
class PinGuard;
class QLabel;

// The parental PIN entry shown by the lock prompt. A correct PIN closes the prompt and runs the
// action; a wrong one clears the field and says so. After too many wrong ones the guard makes
// the prompt wait: the field and OK are off and the time left counts down on screen.
class PinCodeWidget final : public QWidget {
    Q_OBJECT
public:
    PinCodeWidget(std::shared_ptr<PinGuard> guard, std::function<void()> action, QWidget *parent = nullptr);
    void checkPin();
    bool isWrongPin() const { return m_wrongPin; }
    bool isWaiting() const { return m_waitTimer.isActive(); }
    QString message() const;
    LockInputWidget *input() const { return m_input; }
    NormalBtn *okButton() const { return m_ok; }
    NormalBtn *cancelButton() const { return m_cancel; }

private:
    void close();
    // Shows the wait in force, if any, and keeps it current until it ends.
    void refreshWait();
    std::shared_ptr<PinGuard> m_guard;
    QTimer m_waitTimer;
    std::function<void()> m_action;
    LockInputWidget *m_input;
    QLabel *m_error;
    NormalBtn *m_ok;
    NormalBtn *m_cancel;
    bool m_wrongPin = false;
};
