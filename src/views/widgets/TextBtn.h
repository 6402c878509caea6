#pragma once

#include <QLabel>

// A text label used as a button: amber when active, white when focused, dimmed otherwise;
// larger when focused.
class TextBtn final : public QLabel {
    Q_OBJECT
public:
    explicit TextBtn(const QString &label, QWidget *parent = nullptr);
    void setActive(bool active);
    void setFocused(bool focused);
    bool isActive() const { return m_active; }
    bool isFocused() const { return m_focused; }
    QColor textColour() const;
    int textSize() const { return m_focused ? 20 : 18; }

signals:
    void hovered();
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void restyle();
    bool m_active = false;
    bool m_focused = false;
};
