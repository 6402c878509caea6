#pragma once

#include <QWidget>

// A full-width row with a title and a check box, lighter while focused or under the mouse.
class CheckItem final : public QWidget {
    Q_OBJECT
public:
    explicit CheckItem(const QString &title, const QColor &checkedBorderColour = Qt::white, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {300, 56}; }
    void setFocused(bool focused);
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    QColor currentFill() const;

signals:
    void hovered();
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_title;
    QColor m_checkedBorder;
    bool m_focused = false;
    bool m_checked = false;
    bool m_hovered = false;
};
