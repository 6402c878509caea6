#pragma once

#include <QString>
#include <QWidget>

class NormalBtn;

// The button row that ends every settings dialog: OK, an optional middle button and CANCEL,
// right-aligned, captions in upper case.
class DialogButtons final : public QWidget {
    Q_OBJECT
public:
    explicit DialogButtons(QWidget *parent = nullptr, const QString &middleLabel = QString());
    NormalBtn *ok() const { return m_ok; }
    NormalBtn *middle() const { return m_middle; }
    NormalBtn *cancel() const { return m_cancel; }
    void setMiddleLabel(const QString &label);

    // Closes the dialog that holds the widget (hides the widget when it stands alone).
    static void closeDialog(QWidget *content);

private:
    NormalBtn *m_ok;
    NormalBtn *m_middle = nullptr;
    NormalBtn *m_cancel;
};
