#pragma once

#include "views/widgets/KeyPassButton.h"

// A full-width row with a title and a check box, lighter while focused or under the mouse. Its
// mark is the button's checked state; a click only reports itself, the owner sets the mark.
class CheckItem final : public KeyPassButton {
    Q_OBJECT
public:
    explicit CheckItem(const QString &title, const QColor &checkedBorderColour = Qt::white, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {300, 56}; }
    void setFocused(bool focused);
    QColor currentFill() const;

signals:
    void hovered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void nextCheckState() override {}

private:
    QColor m_checkedBorder;
    bool m_focused = false;
    bool m_hovered = false;
};
