#pragma once

#include <QWidget>

class BackBtn;

// The shared back button with its title "Back" beside it; a click on either goes back.
class BackRow final : public QWidget {
    Q_OBJECT
public:
    explicit BackRow(QWidget *parent = nullptr);
    BackBtn *button() const { return m_button; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    BackBtn *m_button;
};
