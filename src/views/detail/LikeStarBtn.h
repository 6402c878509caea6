#pragma once

#include <QAbstractButton>

// The favourite star: filled amber when checked, outlined white otherwise.
class LikeStarBtn final : public QAbstractButton {
    Q_OBJECT
public:
    explicit LikeStarBtn(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
