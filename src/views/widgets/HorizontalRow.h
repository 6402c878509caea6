#pragma once

#include <QListView>
#include <QVariantAnimation>

// A single horizontal row of cards that scrolls to an index. It leaves every key to the screen
// that holds it (the screen moves its own selection), reports the card under the mouse and
// turns the mouse wheel into sideways scrolling.
class HorizontalRow final : public QListView {
    Q_OBJECT
public:
    explicit HorizontalRow(QWidget *parent = nullptr);

    // Scrolls so that the card at row starts the row (or the row ends at its last card), over ms.
    void scrollToRow(int row, int ms = 200);
    // Scrolls only as far as needed to show the whole card at row.
    void keepInView(int row, int ms = 200);
    int scrollPosition() const;
    // Whether the vertical wheel scrolls the row (true) or is left to the enclosing page.
    void setVerticalWheel(bool scrollsRow) { m_verticalWheel = scrollsRow; }

signals:
    void rowHovered(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void animateTo(int value, int ms);

    QVariantAnimation m_scroll;
    int m_hoveredRow = -1;
    bool m_verticalWheel = true;
};
