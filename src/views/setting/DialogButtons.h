#pragma once

#include <QList>
#include <QPointer>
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

    // The keyboard moves into the row (the first button highlighted) and, on Up or Left from the
    // first button, back to the widget that had it before.
    void enter();
    // The highlighted button, -1 when the keyboard is elsewhere.
    int highlighted() const { return m_highlighted; }

    // Closes the dialog that holds the widget (hides the widget when it stands alone).
    static void closeDialog(QWidget *content);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QList<NormalBtn *> buttons() const;
    void highlight(int index);
    void leave();

    QPointer<QWidget> m_returnFocus;
    int m_highlighted = -1;
    NormalBtn *m_ok;
    NormalBtn *m_middle = nullptr;
    NormalBtn *m_cancel;
};
