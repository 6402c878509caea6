/*
 * Declares the fixed square size that the constructor applies and the paint override that draws
 * the arrow.
 */
#pragma once

#include <QAbstractButton>

// The back arrow, 25 wide.
class BackBtn final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 25;
    explicit BackBtn(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kWidth, kWidth}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
