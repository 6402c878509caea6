#pragma once

#include <QWidget>

// The picture shown when a stream keeps failing: "no_signal.png", 400 wide, centred.
class NosignalWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    explicit NosignalWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
