/*
 * Fills the multi-choice dialog with items of one kind that are flagged watched in the
 * ContentBloc's current state. On confirm, it hands the chosen ids and the kind to
 * clearLocalContent. The rows are a snapshot taken at construction.
 */
#include "views/setting/SettingClearWidget.h"

#include "blocs/content/ContentBloc.h"

namespace {

template <class List> void appendWatched(const List &items, QList<SettingMultiChoiceWidget::Row> &rows)
{
    for (const auto &item : items) {
        // Null items and unwatched items are skipped. Each row pairs an item's id with its title.
        if (item && item->watched)
            rows.append({item->id, item->title});
    }
}

QList<SettingMultiChoiceWidget::Row> watchedRows(ContentsType kind, const std::shared_ptr<ContentBloc> &content)
{
    QList<SettingMultiChoiceWidget::Row> rows;
    if (!content)
        return rows;
    const ContentState &state = content->state();
    // Any kind other than channel or movie reads the series list.
    if (kind == ContentsType::channel)
        appendWatched(state.channels, rows);
    else
        appendWatched(kind == ContentsType::movie ? state.movies : state.series, rows);
    return rows;
}

} // namespace

SettingClearWidget::SettingClearWidget(ContentsType kind, std::shared_ptr<ContentBloc> content, QWidget *parent)
    : SettingMultiChoiceWidget(watchedRows(kind, content), {}, true, parent), m_kind(kind),
      m_content(std::move(content))
{
    setObjectName(QStringLiteral("settingClearWidget"));
}

void SettingClearWidget::apply(const QStringList &chosen)
{
    // Without a ContentBloc, apply does nothing.
    if (m_content)
        m_content->clearLocalContent(m_kind, chosen);
}
