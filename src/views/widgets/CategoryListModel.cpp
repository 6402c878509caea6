#include "views/widgets/CategoryListModel.h"

#include "views/theme/AppColors.h"

#include "views/widgets/CategoryItem.h"

#include <QHash>
#include <QPainter>

namespace {

// Items per category id, and the totals of the pseudo-categories, in one pass.
struct Tally {
    QHash<QString, int> byCategory;
    int all = 0;
    int watched = 0;
    int liked = 0;
    int resumed = 0;
};

// Catalogue lists share one text per category among their items, so items are first counted by
// the storage of their category text (a pointer hash, no string read) and the counts then merged
// by text; a list whose items each hold a copy of the text falls back to counting by text.
constexpr int kSharedIdLimit = 4096;

template <class List> Tally tally(const List &list, bool byCategory)
{
    Tally t;
    t.all = int(list.size());
    struct Shared {
        const QString *id = nullptr;
        int count = 0;
    };
    QHash<const void *, Shared> byStorage;
    bool shared = true;
    const auto merge = [&] {
        for (const Shared &slot : std::as_const(byStorage))
            t.byCategory[*slot.id] += slot.count;
        byStorage.clear();
    };
    for (const auto &item : list) {
        if (!item)
            continue;
        if (byCategory) {
            if (shared) {
                Shared &slot = byStorage[item->categoryId.constData()];
                if (!slot.id)
                    slot.id = &item->categoryId;
                if (slot.id->size() == item->categoryId.size()) {
                    ++slot.count;
                } else {
                    // Texts sharing a start but not a length: only the text itself tells them apart.
                    shared = false;
                    merge();
                    ++t.byCategory[item->categoryId];
                }
                if (byStorage.size() > kSharedIdLimit) {
                    shared = false;
                    merge();
                }
            } else {
                ++t.byCategory[item->categoryId];
            }
        }
        t.watched += item->watched ? 1 : 0;
        t.liked += item->liked ? 1 : 0;
        if constexpr (requires { item->progress; })
            t.resumed += item->progress > 0 ? 1 : 0;
    }
    merge();
    return t;
}

} // namespace

CategoryListModel::CategoryListModel(QObject *parent) : QAbstractListModel(parent)
{
}

void CategoryListModel::setCategories(const CategoryList &categories, const ContentState &state, ContentsType kind,
                                      const CountOf &countOf)
{
    // Counts change only with the lists or with a mark; a selection or search change keeps them.
    // Screens redraw on their own too (a category chosen, a key pressed) while the state stays
    // the same: only a state that newly arrived with a moved mark calls for counting again.
    const ContentProcessStatus status = state.status;
    const bool newStatus = status != m_lastStatus;
    m_lastStatus = status;
    const bool marksMoved =
        newStatus && (status == ContentProcessStatus::LIKED || status == ContentProcessStatus::WATCHED ||
                      status == ContentProcessStatus::CLEARED || status == ContentProcessStatus::LOADED);
    const bool sameItems = kind == ContentsType::channel ? sameRecords(m_channelSource, state.channels)
                           : kind == ContentsType::movie ? sameRecords(m_contentSource, state.movies)
                                                         : sameRecords(m_contentSource, state.series);
    if (kind == m_kind && sameItems && !marksMoved && sameRecords(categories, m_categories) && m_counted)
        return;
    m_counted = true;
    m_channelSource = kind == ContentsType::channel ? state.channels : ChannelList{};
    m_contentSource = kind == ContentsType::movie    ? state.movies
                      : kind == ContentsType::series ? state.series
                                                     : ContentList{};
    beginResetModel();
    m_categories = categories;
    m_kind = kind;
    const bool byCategory = !countOf;
    const Tally t = kind == ContentsType::channel ? tally(state.channels, byCategory)
                    : kind == ContentsType::movie ? tally(state.movies, byCategory)
                                                  : tally(state.series, byCategory);
    m_counts.clear();
    m_titles.clear();
    m_counts.reserve(categories.size());
    m_titles.reserve(categories.size());
    for (const auto &category : categories) {
        int n = 0;
        if (!category)
            n = 0;
        else if (category->id == CategoryModel::allId)
            n = t.all;
        else if (category->id == CategoryModel::recentId)
            n = t.watched;
        else if (category->id == CategoryModel::favoritesId)
            n = t.liked;
        else if (category->id == CategoryModel::continueWatchingId)
            n = t.resumed;
        else
            n = countOf ? countOf(category->id) : t.byCategory.value(category->id);
        m_counts.append(n);
        m_titles.append(category ? CategoryItem::title(*category) : QString());
    }
    endResetModel();
}

std::shared_ptr<CategoryModel> CategoryListModel::at(int row) const
{
    return row >= 0 && row < m_categories.size() ? m_categories[row] : nullptr;
}

void CategoryListModel::setMarks(int focusedRow, bool selected, bool gridMode)
{
    if (focusedRow == m_focusedRow && selected == m_selected && gridMode == m_gridMode)
        return;
    const int old = m_focusedRow;
    const bool layoutChange = gridMode != m_gridMode;
    m_focusedRow = focusedRow;
    m_selected = selected;
    m_gridMode = gridMode;
    if (layoutChange || m_categories.isEmpty()) {
        beginResetModel();
        endResetModel();
        return;
    }
    for (int row : {old, focusedRow}) {
        if (row >= 0 && row < m_categories.size())
            emit dataChanged(index(row), index(row));
    }
}

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_categories.size());
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_categories.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_titles[index.row()];
    case CountRole:
        return m_counts[index.row()];
    case IdRole:
        return m_categories[index.row()] ? m_categories[index.row()]->id : QString();
    default:
        return {};
    }
}

QColor CategoryItemDelegate::focusBorder(ContentsType kind)
{
    // Movie and series categories are marked in amber; live-TV categories keep the green.
    return kind == ContentsType::movie || kind == ContentsType::series ? AppColors::kAmber
                                                                       : CategoryItem::Look{}.focusBorder;
}

void CategoryItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CategoryListModel *>(index.model());
    if (!model)
        return;
    CategoryItem::Look look;
    look.gridMode = model->gridMode();
    look.focused = index.row() == model->focusedRow();
    look.selected = look.focused && model->selectedMark();
    look.hovered = option.state.testFlag(QStyle::State_MouseOver);
    look.focusBorder = focusBorder(model->kind());
    const int count = index.data(CategoryListModel::CountRole).toInt();
    const QString countText =
        look.gridMode ? QString::number(count) + u' ' + CategoryItem::kindWord(model->kind()) : QString::number(count);
    QRect rect = option.rect;
    if (!look.gridMode) {
        // Rows keep one slot height so long lists lay out at once; the box grows inside it.
        const int h = CategoryItem::listRowHeight(look.hovered);
        rect = QRect(rect.left(), rect.top() + (rect.height() - h) / 2, rect.width(), h);
    } else {
        rect = rect.adjusted(0, 0, -20, -20); // the grid's spacing
    }
    CategoryItem::paint(*painter, rect, index.data(Qt::DisplayRole).toString(), countText, look);
}

QSize CategoryItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CategoryListModel *>(index.model());
    if (model && model->gridMode())
        return {option.rect.width(), CategoryItem::kGridTileHeight + 20};
    return {option.rect.width(), CategoryItem::listRowHeight(true) + 2};
}
