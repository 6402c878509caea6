#pragma once

#include <QWidget>

#include <functional>

class LockInputWidget;
class NormalBtn;
class QLabel;

// The parental PIN entry shown by the lock prompt. A correct PIN closes the prompt and runs the
// action; a wrong one clears the field and says so; tries are not limited.
class PinCodeWidget final : public QWidget {
    Q_OBJECT
public:
    PinCodeWidget(const QString &lockCode, std::function<void()> action, QWidget *parent = nullptr);
    void checkPin();
    bool isWrongPin() const { return m_wrongPin; }
    LockInputWidget *input() const { return m_input; }
    NormalBtn *okButton() const { return m_ok; }
    NormalBtn *cancelButton() const { return m_cancel; }

private:
    void close();
    QString m_lockCode;
    std::function<void()> m_action;
    LockInputWidget *m_input;
    QLabel *m_error;
    NormalBtn *m_ok;
    NormalBtn *m_cancel;
    bool m_wrongPin = false;
};
