#include "views/setting/LockCategoryListWidget.h"

#include "blocs/content/ContentBloc.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

namespace {

QList<SettingMultiChoiceWidget::Row> offeredCategories(ContentsType kind, const std::shared_ptr<ContentBloc> &content)
{
    if (!content)
        return {};
    const ContentState &state = content->state();
    const CategoryList &categories = kind == ContentsType::movie    ? state.movieCategories
                                     : kind == ContentsType::series ? state.seriesCategories
                                                                    : state.channelCategories;
    static const QStringList builtIn{QStringLiteral("all"), QStringLiteral("recent"),
                                     QStringLiteral("continue-watching"), QStringLiteral("favorites")};
    QList<SettingMultiChoiceWidget::Row> rows;
    for (const auto &category : categories) {
        if (category && !builtIn.contains(category->id))
            rows.append({category->id, category->title});
    }
    return rows;
}

QStringList storedIds(const std::shared_ptr<StorageRepository> &storage, const QString &key)
{
    const QString stored = storage ? storage->getStringData(key) : QString();
    return stored.isEmpty() ? QStringList{} : stored.split(QLatin1Char(','));
}

} // namespace

QString LockCategoryListWidget::keyOf(ContentsType kind)
{
    if (kind == ContentsType::movie)
        return StorageKeys::lockedMovies;
    if (kind == ContentsType::series)
        return StorageKeys::lockedSeries;
    return StorageKeys::lockedChannels;
}

LockCategoryListWidget::LockCategoryListWidget(ContentsType kind, const std::shared_ptr<ContentBloc> &content,
                                               std::shared_ptr<StorageRepository> storage, QWidget *parent)
    : SettingMultiChoiceWidget(offeredCategories(kind, content), storedIds(storage, keyOf(kind)), std::nullopt, parent),
      m_kind(kind), m_storage(std::move(storage))
{
    setObjectName(QStringLiteral("lockCategoryListWidget"));
}

void LockCategoryListWidget::apply(const QStringList &chosen)
{
    if (m_storage)
        m_storage->saveStringData(keyOf(m_kind), chosen.join(QLatin1Char(',')));
}
