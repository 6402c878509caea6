/*
 * Offers one kind's categories as choices and stores the chosen ids as that kind's hidden
 * categories in the settings. At construction, offeredCategories and hiddenIds give the base class
 * its rows and its preselection; apply writes the choice back.
 */
#include "views/setting/LockCategoryListWidget.h"

#include "blocs/content/ContentBloc.h"
#include "store/Settings.h"

namespace {

QList<SettingMultiChoiceWidget::Row> offeredCategories(ContentsType kind, const std::shared_ptr<ContentBloc> &content)
{
    if (!content)
        return {};
    const ContentState &state = content->state();
    // Any kind other than movie or series reads the channel categories.
    const CategoryList &categories = kind == ContentsType::movie    ? state.movieCategories
                                     : kind == ContentsType::series ? state.seriesCategories
                                                                    : state.channelCategories;
    static const QStringList builtIn{QStringLiteral("all"), QStringLiteral("recent"),
                                     QStringLiteral("continue-watching"), QStringLiteral("favorites")};
    QList<SettingMultiChoiceWidget::Row> rows;
    for (const auto &category : categories) {
        // Null entries are skipped, as well as the built-in ids.
        if (category && !builtIn.contains(category->id))
            rows.append({category->id, category->title});
    }
    return rows;
}

QStringList hiddenIds(const std::shared_ptr<Settings> &settings, ContentsType kind)
{
    // Without settings, no category starts out as chosen.
    return settings ? settings->hiddenCategories(LockCategoryListWidget::catalogueOf(kind)) : QStringList();
}

} // namespace

Settings::Catalogue LockCategoryListWidget::catalogueOf(ContentsType kind)
{
    if (kind == ContentsType::movie)
        return Settings::Catalogue::Movies;
    if (kind == ContentsType::series)
        return Settings::Catalogue::Series;
    // None and every other kind fall to the live list.
    return Settings::Catalogue::Live;
}

LockCategoryListWidget::LockCategoryListWidget(ContentsType kind, const std::shared_ptr<ContentBloc> &content,
                                               std::shared_ptr<Settings> settings, QWidget *parent)
    : SettingMultiChoiceWidget(offeredCategories(kind, content), hiddenIds(settings, kind), std::nullopt, parent),
      m_kind(kind), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("lockCategoryListWidget"));
}

void LockCategoryListWidget::apply(const QStringList &chosen)
{
    // Without settings, the choice is dropped.
    if (m_settings)
        m_settings->setHiddenCategories(catalogueOf(m_kind), chosen);
}
