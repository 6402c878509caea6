/*
 * A list model of cast members plus a delegate that paints each member as a circular portrait with
 * the name underneath. The model keeps one selected row. The delegate reads that row back through
 * qobject_cast on the index's model, so it paints only for a CastListModel. setCast resets the
 * model and clears the selection, while setSelectedRow repaints just the two rows involved.
 * Portraits come from RowImages, which is cleared whenever the item size changes.
 */
#include "views/detail/CastItem.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/CardPainting.h"
#include "views/widgets/RowImages.h"

#include <QPainter>
#include <QPainterPath>

void CastListModel::setCast(QList<std::shared_ptr<CastModel>> cast)
{
    beginResetModel();
    m_cast = std::move(cast);
    m_selectedRow = -1;
    endResetModel();
}

void CastListModel::setSelectedRow(int row)
{
    if (row == m_selectedRow)
        return;
    const int old = m_selectedRow;
    m_selectedRow = row;
    // Moving the selection from 2 to 3 emits dataChanged for rows 2 and 3 only; -1 or out-of-range
    // rows are skipped.
    for (int r : {old, row}) {
        if (r >= 0 && r < m_cast.size())
            emit dataChanged(index(r), index(r));
    }
}

int CastListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cast.size());
}

QVariant CastListModel::data(const QModelIndex &index, int role) const
{
    // at() uses QList::value, so a row out of range gives null and an empty variant.
    const auto member = at(index.row());
    if (!member)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return member->name;
    return {};
}

CastItemDelegate::CastItemDelegate(ImageCache *images, QWidget *viewport, QObject *parent)
    : QStyledItemDelegate(parent), m_images(new RowImages(images, viewport, this))
{
}

void CastItemDelegate::setItemSize(int size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_images->clear();
    // An invalid index tells the view that every row's size hint changed.
    emit sizeHintChanged(QModelIndex());
}

QSize CastItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // At the default size 90, each cell is 135 wide and 160 high.
    return {cellWidth(m_size), rowHeight(m_size)};
}

void CastItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *model = qobject_cast<const CastListModel *>(index.model());
    const auto member = model ? model->at(index.row()) : nullptr;
    if (!member)
        return;
    const bool selected = model->selectedRow() == index.row();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect cell = option.rect;
    // At size 90 the ring is 105 across, centred in the 135-wide cell at 15 px from its left edge.
    const int diameter = m_size + 15;
    const QRectF ring(cell.left() + (cell.width() - diameter) / 2.0, cell.top(), diameter, diameter);
    painter->setPen(QPen(selected ? AppColors::kAmber : AppColors::white(54), selected ? 2 : 1));
    painter->setBrush(AppColors::white(10));
    painter->drawEllipse(ring.adjusted(1, 1, -1, -1));

    // Selected, the face is inset only 2 px (101 across, for a 105 ring) instead of 7 (91), so it
    // nearly fills the ring.
    const QRectF face = selected ? ring.adjusted(2, 2, -2, -2) : ring.adjusted(7, 7, -7, -7);
    // The image is requested at the face's size, so selecting a member asks for a larger image.
    QImage portrait = m_images->image(member->profileImage, face.size().toSize());
    QPainterPath circle;
    circle.addEllipse(face);
    painter->setClipPath(circle);
    // Without a portrait, the circle gets the placeholder grey and the default user picture.
    if (portrait.isNull()) {
        painter->fillRect(face, AppColors::kPlaceholderGrey);
        painter->drawPixmap(face.toRect(), AssetImages::pixmap(QStringLiteral("default_user.png")));
    } else {
        CardPainting::drawCovered(*painter, face, portrait);
    }
    // Clipping is turned off before the name, so the name is not cut to the circle.
    painter->setClipping(false);

    AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::BodyMedium).withSize(14);
    painter->setFont(style.font());
    painter->setPen(selected ? AppColors::kAmber : QColor(Qt::white));
    // The name box starts 6 px below the ring and is 40 high; at size 90 it ends at 105 + 6 + 40 =
    // 151, inside the 160 px row.
    CardPainting::drawLines(*painter, QRectF(cell.left() + 2, ring.bottom() + 6, cell.width() - 4, 40), member->name,
                            2);
    painter->restore();
}
