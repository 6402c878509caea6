#pragma once

#include <QWidget>

// The picture shown when a stream keeps failing: "no_signal.png", 400 wide, centred, with the
// reason below it when one is known.
class NosignalWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    explicit NosignalWidget(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
