#pragma once

#include <QWidget>

class QFrame;
class QLineEdit;

// The PIN field: four characters at most, each shown as a dot, centred in a bordered box.
class LockInputWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 4;

    explicit LockInputWidget(bool dark = true, QWidget *parent = nullptr);
    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    void clear();
    void setValid(bool valid);
    bool isValid() const { return m_valid; }

signals:
    // Enter in the field; the field has given up the keyboard focus.
    void submitted(const QString &text);

private:
    void restyle();
    QFrame *m_box;
    QLineEdit *m_edit;
    bool m_dark;
    bool m_valid = true;
};
