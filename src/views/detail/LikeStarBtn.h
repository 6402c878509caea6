#pragma once

#include <QAbstractButton>

// The favourite star: filled amber when checked, outlined white otherwise.
class LikeStarBtn final : public QAbstractButton {
    Q_OBJECT
public:
    explicit LikeStarBtn(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {44, 44}; }
    // The keyboard's choice: ringed in white.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlighted = false;
};
