#pragma once

#include "views/widgets/KeyPassButton.h"

// A text label used as a button: amber when active, white when focused, dimmed otherwise;
// larger when focused. It draws its text itself: the application's style sheet puts back the
// palette and font a label had when it was first polished, which would lose a state set
// before the label was shown.
class TextBtn final : public KeyPassButton {
    Q_OBJECT
public:
    explicit TextBtn(const QString &label, QWidget *parent = nullptr);
    void setActive(bool active);
    void setFocused(bool focused);
    bool isActive() const { return m_active; }
    bool isFocused() const { return m_focused; }
    QColor textColour() const;
    QFont textFont() const;
    int textSize() const { return m_focused ? 20 : 18; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void restyle();
    bool m_active = false;
    bool m_focused = false;
};
