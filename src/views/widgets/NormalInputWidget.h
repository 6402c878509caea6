#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;

// A titled one-line text field in a dark rounded box; the box border turns red when invalid.
class NormalInputWidget final : public QWidget {
    Q_OBJECT
public:
    NormalInputWidget(const QString &title, const QString &hint, bool hideCharacters = false,
                      QWidget *parent = nullptr);
    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    void setValid(bool valid);
    bool isValid() const { return m_valid; }

signals:
    // Every change of the text.
    void textChanged(const QString &text);

private:
    void restyle();
    QLabel *m_title;
    QFrame *m_box;
    QLineEdit *m_edit;
    bool m_valid = true;
};
