#pragma once

#include <QListView>

// A list or wrapping grid for the content screen. It leaves every key to the screen that holds it
// (the screen moves the selection itself), scrolls by pixel and shows no selection of its own.
class ContentGridView final : public QListView {
    Q_OBJECT
public:
    explicit ContentGridView(bool wrapping, QWidget *parent = nullptr);

    // Rows whose cells are at least partly inside the viewport, first to last; {-1, -1} when none.
    std::pair<int, int> visibleRows() const;
    // Scrolls back to the top over `ms` milliseconds.
    void scrollToTopAnimated(int ms = 300);

signals:
    // The viewport changed size (the window, or the panel beside it shown or hidden).
    void viewportResized();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
