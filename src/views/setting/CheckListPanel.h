#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

class CheckItem;
class QVBoxLayout;
class QVariantAnimation;

// The scrolling list of check rows that the settings dialogs share. One row is highlighted for
// the keyboard (Up and Down move it, Enter and Space activate it); the mouse highlights by hover
// and activates by click. What a row's activation means is the dialog's business.
class CheckListPanel final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kFocusDelayMs = 50;

    explicit CheckListPanel(QWidget *parent = nullptr);

    // Replaces the rows; none is highlighted afterwards.
    void setRows(const QStringList &titles, const QColor &checkedBorder);
    int count() const { return int(m_rows.size()); }
    CheckItem *row(int index) const { return m_rows.value(index); }
    void setChecked(int index, bool checked);
    bool isChecked(int index) const;

    int highlighted() const { return m_highlighted; }
    // Highlights the row without moving the keyboard focus.
    void setHighlighted(int index);
    // Highlights the row and, 50 ms later, gives it the keyboard focus.
    void selectItem(int index);
    // Scrolls so that the row stands at the top, animated over the duration (0: at once).
    void scrollRowToTop(int index, int durationMs);
    // The index of the first row wholly or partly in view.
    int firstVisibleRow() const;

signals:
    void activated(int index);
    // Right or Tab: the keyboard moves on to the dialog's buttons.
    void leaveForward();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *m_content;
    QVBoxLayout *m_layout;
    QList<CheckItem *> m_rows;
    int m_highlighted = -1;
    QPointer<QVariantAnimation> m_scroll;
};
