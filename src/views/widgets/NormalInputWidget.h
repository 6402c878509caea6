#pragma once

#include <QAbstractButton>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;

// A titled one-line text field in a dark rounded box; the box border turns red when invalid, and
// a message can say what is wrong under it. A field that hides its characters has an eye button
// at its right that shows them while it is on.
class NormalInputWidget final : public QWidget {
    Q_OBJECT
public:
    NormalInputWidget(const QString &title, const QString &hint, bool hideCharacters = false,
                      QWidget *parent = nullptr);
    QLineEdit *lineEdit() const { return m_edit; }
    QLabel *titleLabel() const { return m_title; }
    // The show/hide button of a hidden field, else null.
    QAbstractButton *revealButton() const { return m_reveal; }
    QString text() const;
    void setValid(bool valid);
    bool isValid() const { return m_valid; }
    // A message under the box (empty: none); a message marks the field invalid too.
    void setError(const QString &message);
    QString error() const;

signals:
    // Every change of the text.
    void textChanged(const QString &text);
    // Enter in the field; the field keeps the keyboard, the form decides what comes next.
    void entered();

private:
    void restyle();
    QLabel *m_title;
    QFrame *m_box;
    QLineEdit *m_edit;
    QLabel *m_error;
    QAbstractButton *m_reveal = nullptr;
    bool m_valid = true;
};
