#pragma once

#include <QListView>

// A list view that leaves every key to the screen around it, so the screen's key table decides.
class KeyPassListView final : public QListView {
    Q_OBJECT
public:
    explicit KeyPassListView(QWidget *parent = nullptr);
    // Grid layout: columns fill the width, rows are `rowHeight` high.
    void setGridColumns(int columns, int rowHeight);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyGrid();
    int m_columns = 0;
    int m_rowHeight = 0;
};
