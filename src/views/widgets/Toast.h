#pragma once

#include <QLabel>

// A short message floating over the window for one second. It never takes the mouse.
class Toast final : public QLabel {
    Q_OBJECT
public:
    static constexpr int kLifeMs = 1000;
    static constexpr int kDefaultWidth = 300;

    // bottomPadding < 0 places it near the middle: (window height / 2) - 30 above the bottom.
    Toast(QWidget *host, const QString &text, int bottomPadding = -1, int width = kDefaultWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
};
