/*
 * Lists categories with an item count per row and paints them either as list rows or as grid
 * tiles. The model holds the categories, counts, content kind and three marks: the focused row,
 * the selected flag and the hovered row. The delegate reads those marks through the model at paint
 * time, so a mark change needs only dataChanged rather than a reset. The delegate's cell size
 * comes from setCell, and sizeHint returns that one size for every row.
 */
#include "views/contents/ContentCategoryModel.h"

#include "views/app/ViewServices.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"

#include <QPainter>

namespace {
// Grid tiles sit in cells kGridTileHeight + kGridGap tall, with half the gap on each side; list
// rows use kListRowHeight.
constexpr int kGridGap = 20;
constexpr int kListRowHeight = 55;
constexpr int kGridTileHeight = 80;
} // namespace

ContentCategoryModel::ContentCategoryModel(QObject *parent) : QAbstractListModel(parent) {}

QString ContentCategoryModel::title(const CategoryModel &category)
{
    // The four pseudo-category ids get texts looked up by key; any other id shows the category's
    // own title.
    if (category.id == CategoryModel::allId)
        return ViewServices::getText(QStringLiteral("default_Category"), QStringLiteral("All"));
    if (category.id == CategoryModel::recentId)
        return ViewServices::getText(QStringLiteral("recently_viewed"), QStringLiteral("Recently Viewed"));
    if (category.id == CategoryModel::continueWatchingId)
        return ViewServices::getText(QStringLiteral("resume_to_watch"), QStringLiteral("Resume to Watch"));
    if (category.id == CategoryModel::favoritesId)
        return ViewServices::getText(QStringLiteral("favorite"), QStringLiteral("Favorite"));
    return category.title;
}

QString ContentCategoryModel::kindWord(ContentsType kind)
{
    if (kind == ContentsType::movie)
        return ViewServices::getText(QStringLiteral("movies"), QStringLiteral("Movies")).toLower();
    if (kind == ContentsType::series)
        return ViewServices::getText(QStringLiteral("series"), QStringLiteral("Series")).toLower();
    // Any kind other than movie or series, live channels included, gets the channels word.
    return ViewServices::getText(QStringLiteral("channels"), QStringLiteral("Channels")).toLower();
}

void ContentCategoryModel::setCategories(const CategoryList &categories, QList<int> counts, ContentsType kind)
{
    // Keeping the same records avoids a reset, which would drop the view's current index. The new
    // counts are repainted through dataChanged over every row instead.
    if (sameRecords(categories, m_categories) && kind == m_kind) {
        m_counts = std::move(counts);
        if (!m_categories.isEmpty())
            emit dataChanged(index(0), index(int(m_categories.size()) - 1));
        return;
    }
    beginResetModel();
    m_categories = categories;
    m_counts = std::move(counts);
    m_kind = kind;
    // The hovered row may not exist in the new list, so it is cleared.
    m_hoveredRow = -1;
    endResetModel();
}

void ContentCategoryModel::setMarks(int focusedRow, bool selected)
{
    if (focusedRow == m_focusedRow && selected == m_selected)
        return;
    m_focusedRow = focusedRow;
    m_selected = selected;
    // Every row is repainted, since both the old and the new focused rows change, and so does the
    // selected look.
    if (!m_categories.isEmpty())
        emit dataChanged(index(0), index(int(m_categories.size()) - 1));
}

void ContentCategoryModel::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    const int previous = m_hoveredRow;
    m_hoveredRow = row;
    // Only the row losing the hover and the row gaining it are repainted; -1 or a row past the end
    // is skipped.
    for (const int changed : {previous, row}) {
        if (changed >= 0 && changed < int(m_categories.size()))
            emit dataChanged(index(changed), index(changed));
    }
}

int ContentCategoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_categories.size());
}

QVariant ContentCategoryModel::data(const QModelIndex &index, int role) const
{
    const auto category = at(index.row());
    if (!category)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return title(*category);
    case CountRole:
        // QList::value gives 0 when the counts are shorter than the categories.
        return m_counts.value(index.row());
    case IdRole:
        return category->id;
    default:
        return {};
    }
}

// Until setCell is called, cells are 200 wide and either 100 tall in grid mode (80 + 20) or 55
// tall as list rows.
ContentCategoryDelegate::ContentCategoryDelegate(bool gridMode, QObject *parent)
    : QStyledItemDelegate(parent), m_gridMode(gridMode), m_cell(200, gridMode ? kGridTileHeight + kGridGap : kListRowHeight)
{
}

void ContentCategoryDelegate::setCell(QSize cell)
{
    m_cell = cell;
    // An invalid index tells the view that every row's size changed.
    emit sizeHintChanged(QModelIndex());
}

QSize ContentCategoryDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_cell;
}

void ContentCategoryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    auto *model = qobject_cast<const ContentCategoryModel *>(index.model());
    if (!model)
        return;
    const bool focused = model->focusedRow() == index.row();
    const bool hovered = model->hoveredRow() == index.row();
    const bool selected = focused && model->selectedMark();
    const QString title = index.data(Qt::DisplayRole).toString();
    const int count = index.data(ContentCategoryModel::CountRole).toInt();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect box = option.rect;
    // In grid mode the tile is inset by half the gap: a 200×100 cell at (0,0) gives a 180×80 box
    // at (10,10).
    if (m_gridMode)
        box = QRect(box.left() + kGridGap / 2, box.top() + kGridGap / 2, box.width() - kGridGap, kGridTileHeight);
    painter->setPen(focused ? QPen(AppColors::kAmber, 1) : Qt::NoPen);
    painter->setBrush(AppColors::white(selected || hovered ? 24 : 10));
    // The half-pixel inset keeps the 1 px focus border inside the box. Grid tiles get 4 px corners
    // and list rows square ones.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), m_gridMode ? 4 : 0, m_gridMode ? 4 : 0);

    QFont font = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).font();
    font.setPixelSize(hovered ? 18 : 17);
    painter->setFont(font);
    painter->setPen(Qt::white);
    const QFontMetrics metrics(font);
    if (!m_gridMode) {
        const QRect inner = box.adjusted(20, 0, -20, 0);
        const QString countText = QString::number(count);
        const int countWidth = metrics.horizontalAdvance(countText);
        // The count is right-aligned, and the title gets the rest minus a 20 px gap. In a 200-wide
        // row the inner width is 160, so a count 18 px wide leaves 122 px before eliding.
        const QRect titleRect(inner.left(), inner.top(), inner.width() - countWidth - 20, inner.height());
        painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(title, Qt::ElideRight, titleRect.width()));
        painter->drawText(inner, Qt::AlignVCenter | Qt::AlignRight, countText);
    } else {
        const QRect inner = box.adjusted(15, 8, -15, -8);
        const QPixmap icon = AssetImages::pixmap(QStringLiteral("connection.png"));
        // The icon is scaled to 13 px tall, keeping its aspect ratio; max(1, …) keeps a
        // zero-height pixmap from dividing by zero.
        const int iconWidth = icon.isNull() ? 0 : icon.width() * 13 / std::max(1, icon.height());
        const QRect titleRect(inner.left(), inner.top(), inner.width() - iconWidth - 20, inner.height() / 2);
        painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(title, Qt::ElideRight, titleRect.width()));
        if (!icon.isNull())
            painter->drawPixmap(QRect(inner.right() + 1 - iconWidth, titleRect.center().y() - 6, iconWidth, 13), icon);
        // A 1 px white line splits the tile: the title and icon go above, and the count and kind
        // word go below in 14 px text.
        const int dividerY = inner.top() + inner.height() / 2;
        painter->fillRect(QRect(inner.left(), dividerY, inner.width(), 1), Qt::white);
        QFont small = font;
        small.setPixelSize(14);
        painter->setFont(small);
        painter->drawText(QRect(inner.left(), dividerY + 1, inner.width(), inner.bottom() - dividerY),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          QString::number(count) + QLatin1Char(' ') + ContentCategoryModel::kindWord(model->kind()));
    }
    painter->restore();
}
