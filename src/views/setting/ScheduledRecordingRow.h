#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One row of the scheduled recordings: the programme above its channel, day and time, an
// optional status line (a clash, why it failed, that it is under way) and a remove button at the
// right. Lighter while highlighted or under the mouse. The row takes no keyboard focus: the list
// moves its highlight.
class ScheduledRecordingRow final : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString programme;
        QString detail; // channel, day and time
        QString status; // empty: no third line
        QColor statusColour;
    };

    explicit ScheduledRecordingRow(Texts texts, QWidget *parent = nullptr);
    const Texts &texts() const { return m_texts; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // Where the remove button stands, in the row's coordinates.
    QRect removeRect() const;

signals:
    void hovered();
    void removeClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Texts m_texts;
    bool m_highlighted = false;
    bool m_hovered = false;
    bool m_overRemove = false;
};
