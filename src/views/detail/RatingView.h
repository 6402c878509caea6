#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// Five read-only stars (half stars allowed) followed by the value with one decimal. The value is
// out of 5; records carry ratings out of 10, so callers go through fromTenScale().
class RatingView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStarSize = 20;
    static constexpr int kSpacing = 5;

    // emptyOutline: empty stars drawn as outlines in emptyColour instead of filled.
    explicit RatingView(QColor emptyColour, bool emptyOutline, QColor textColour, QWidget *parent = nullptr);

    // A rating out of 10 given as text, read as a decimal number and halved; empty text, text
    // that is not a number, and values outside 0..10 give 0 (or the nearest bound).
    static double fromTenScale(const QString &text);
    // How much of star `star` (0-based) a value fills: 0, 0.5 or 1.
    static double starFill(double value, int star);

    void setValue(double value);
    double value() const { return m_value; }
    QString text() const { return QString::number(m_value, 'f', 1); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
    QColor m_emptyColour;
    bool m_emptyOutline;
    QColor m_textColour;
};
