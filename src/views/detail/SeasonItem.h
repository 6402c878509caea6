#pragma once

#include <QStyledItemDelegate>

// Paints a season row: "Season N" at size 20, amber on a white 30 % background when selected,
// white on white 10 % under the mouse, else on nothing.
class SeasonItem final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kHeight = 60;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
