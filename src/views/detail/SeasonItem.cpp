/*
 * Paints one season row of a list view as the index's display text in a 20-pixel font, and gives
 * every row a fixed height. The selection is read from the SeasonListModel behind the index, not
 * from the view.
 */
#include "views/detail/SeasonItem.h"

#include "views/detail/SeasonEpisodModels.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QPainter>

void SeasonItem::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const SeasonListModel *>(index.model());
    // Under any other model no row counts as selected; the text still comes from the index's
    // display data.
    const bool selected = model && model->selected() == index.row();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    painter->save();
    // Selection takes precedence over hover: a selected row gets the stronger tint and amber text.
    if (selected)
        painter->fillRect(option.rect, AppColors::white(30));
    else if (hovered)
        painter->fillRect(option.rect, AppColors::white(10));
    QFont font = painter->font();
    font.setFamily(AppFonts::family());
    font.setPixelSize(20);
    painter->setFont(font);
    painter->setPen(selected ? AppColors::kAmber : QColor(Qt::white));
    const QRect text = option.rect.adjusted(20, 0, -10, 0);
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    painter->restore();
}

QSize SeasonItem::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), kHeight};
}
