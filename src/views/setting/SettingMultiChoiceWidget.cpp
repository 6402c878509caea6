/*
 * A base dialog that shows rows as a checklist with a button bar, keeps the chosen row ids and the
 * select-all mode in step with the checks, and on OK passes the ids to the subclass's apply()
 * before closing. Clicks on the list come through onClick() and the middle button through
 * toggleAll(). Each change ends in refresh(), which redraws every check and the middle caption.
 */
#include "views/setting/SettingMultiChoiceWidget.h"

#include "repositories/util/UtilRepository.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/setting/CheckListPanel.h"
#include "views/setting/DialogButtons.h"
#include "views/theme/AppColors.h"
#include "views/widgets/NormalBtn.h"

#include <QVBoxLayout>

namespace {

QString selectAllCaption(bool selectAll)
{
    return selectAll ? UtilRepository::getText(QStringLiteral("select_all"), QStringLiteral("Select All"))
                     : UtilRepository::getText(QStringLiteral("unselect_all"), QStringLiteral("Unselect All"));
}

} // namespace

SettingMultiChoiceWidget::SettingMultiChoiceWidget(QList<Row> rows, QStringList chosen, std::optional<bool> selectAll,
                                                   QWidget *parent)
    : QWidget(parent), m_rows(std::move(rows)), m_chosen(std::move(chosen)), m_list(new CheckListPanel(this))
{
    // Stored ids may name rows that are gone; they count as chosen all the same.
    m_selectAll = selectAll.value_or(m_chosen.size() != m_rows.size());
    // With 3 rows and 3 chosen ids the mode starts false, and the middle button reads Unselect
    // All.
    m_buttons = new DialogButtons(this, selectAllCaption(m_selectAll));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_list, 1);
    column->addWidget(m_buttons);

    QStringList titles;
    for (const Row &row : m_rows)
        titles.append(row.title);
    m_list->setRows(titles, Qt::white);
    m_list->setHighlighted(0);
    refresh();

    connect(m_list, &CheckListPanel::activated, this, &SettingMultiChoiceWidget::onClick);
    connect(m_list, &CheckListPanel::leaveForward, m_buttons, &DialogButtons::enter);
    connect(m_buttons->middle(), &NormalBtn::clicked, this, &SettingMultiChoiceWidget::toggleAll);
    connect(m_buttons->ok(), &NormalBtn::clicked, this, &SettingMultiChoiceWidget::confirm);
    // The first row is selected only after the first layout; an empty list takes focus itself, so
    // the keyboard still reaches the dialog.
    AfterFirstLayout::install(this, [this] {
        if (m_list->count() > 0)
            m_list->selectItem(0);
        else
            m_list->setFocus(Qt::OtherFocusReason);
    });
}

void SettingMultiChoiceWidget::onClick(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    const QString &id = m_rows[index].id;
    // removeOne() returns false when the id was absent, so one click adds it and the next takes it
    // out.
    if (!m_chosen.removeOne(id))
        m_chosen.append(id);
    m_selectAll = m_chosen.size() != m_rows.size();
    refresh();
}

void SettingMultiChoiceWidget::toggleAll()
{
    // Clearing first also drops stored ids whose rows are gone, so after either branch the list
    // holds all row ids or none.
    m_chosen.clear();
    if (m_selectAll) {
        for (const Row &row : m_rows)
            m_chosen.append(row.id);
    }
    m_selectAll = !m_selectAll;
    refresh();
}

void SettingMultiChoiceWidget::confirm()
{
    apply(m_chosen);
    DialogButtons::closeDialog(this);
}

void SettingMultiChoiceWidget::refresh()
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_list->setChecked(i, m_chosen.contains(m_rows[i].id));
    m_buttons->setMiddleLabel(selectAllCaption(m_selectAll));
}
