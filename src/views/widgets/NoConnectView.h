#pragma once

#include <QWidget>

class NormalBtn;

// Covers the whole window when the playlist service cannot be reached: a message, the
// connection art, and Reload / Exit.
class NoConnectView final : public QWidget {
    Q_OBJECT
public:
    explicit NoConnectView(QWidget *parent = nullptr);
    NormalBtn *reloadButton() const { return m_reload; }
    NormalBtn *exitButton() const { return m_exit; }

signals:
    // The view has closed itself; the owner retries.
    void reload();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NormalBtn *m_reload;
    NormalBtn *m_exit;
};
