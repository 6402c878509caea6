#include "views/setting/SettingChoiceWidget.h"

#include "store/StorageKeys.h"
#include "store/StorageRepository.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/base/ViewServices.h"
#include "views/setting/CheckListPanel.h"
#include "views/setting/DialogButtons.h"
#include "views/theme/AppColors.h"
#include "views/widgets/CheckItem.h"
#include "views/widgets/NormalBtn.h"

#include <QVBoxLayout>

namespace {

QString text(const char *key, const char *fallback)
{
    return ViewServices::getText(QLatin1String(key), QLatin1String(fallback));
}

// Row 0 for its own value, row 1 for anything else.
std::function<int(const QString &)> firstOrSecond(const QString &firstValue)
{
    return [firstValue](const QString &value) { return value == firstValue ? 0 : 1; };
}

} // namespace

SettingChoiceWidget::SettingChoiceWidget(std::shared_ptr<StorageRepository> storage, QString key, QList<Option> options,
                                         const QString &defaultValue, const std::function<int(const QString &)> &rowOf,
                                         QWidget *parent)
    : QWidget(parent), m_storage(std::move(storage)), m_key(std::move(key)), m_options(std::move(options)),
      m_list(new CheckListPanel(this)), m_buttons(new DialogButtons(this))
{
    const QString stored = m_storage ? m_storage->getCoreData(m_key) : QString();
    m_chosen = stored.isEmpty() ? defaultValue : stored;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_list, 1);
    column->addWidget(m_buttons);

    QStringList titles;
    for (const Option &option : m_options)
        titles.append(option.title);
    m_list->setRows(titles, AppColors::kAmber);
    m_list->setHighlighted(qBound(0, rowOf(m_chosen), int(m_options.size()) - 1));
    refreshTicks();

    connect(m_list, &CheckListPanel::activated, this, &SettingChoiceWidget::choose);
    connect(m_list, &CheckListPanel::leaveForward, m_buttons, &DialogButtons::enter);
    connect(m_buttons->ok(), &NormalBtn::clicked, this, &SettingChoiceWidget::save);
    AfterFirstLayout::install(this, [this] { m_list->selectItem(m_list->highlighted()); });
}

int SettingChoiceWidget::highlightedRow() const
{
    return m_list->highlighted();
}

void SettingChoiceWidget::choose(int row)
{
    if (row < 0 || row >= m_options.size())
        return;
    m_chosen = m_options[row].value;
    refreshTicks();
}

void SettingChoiceWidget::refreshTicks()
{
    for (int i = 0; i < m_options.size(); ++i)
        m_list->setChecked(i, m_options[i].value == m_chosen);
}

void SettingChoiceWidget::save()
{
    if (m_storage)
        m_storage->saveCoreData(m_key, m_chosen);
    DialogButtons::closeDialog(this);
}

SettingLayoutWidget::SettingLayoutWidget(std::shared_ptr<StorageRepository> storage, QWidget *parent)
    : SettingChoiceWidget(std::move(storage), StorageKeys::contentCategoryViewMode,
                          {{text("list_layout", "List Layout"), QStringLiteral("list")},
                           {text("grid_layout", "Grid Layout"), QStringLiteral("grid")}},
                          QStringLiteral("list"), firstOrSecond(QStringLiteral("list")), parent)
{
    setObjectName(QStringLiteral("settingLayoutWidget"));
}

SettingTimeWidget::SettingTimeWidget(std::shared_ptr<StorageRepository> storage, QWidget *parent)
    : SettingChoiceWidget(std::move(storage), StorageKeys::timeFormat,
                          {{text("_12_hour_format", "12 hour format"), QStringLiteral("12-hour")},
                           {text("_24_hour_format", "24 hour format"), QStringLiteral("24-hour")}},
                          QStringLiteral("12-hour"), firstOrSecond(QStringLiteral("12-hour")), parent)
{
    setObjectName(QStringLiteral("settingTimeWidget"));
}

SettingSortWidget::SettingSortWidget(std::shared_ptr<StorageRepository> storage, QWidget *parent)
    : SettingChoiceWidget(
          std::move(storage), StorageKeys::sortChannelType,
          {{text("string_default", "Default"), QStringLiteral("default")},
           {text("a-z", "A-Z"), QStringLiteral("a-z")},
           {text("z-a", "Z-A"), QStringLiteral("z-a")}},
          QStringLiteral("default"),
          [](const QString &value) {
              return value == QLatin1String("default") ? 0 : value == QLatin1String("a-z") ? 1 : 2;
          },
          parent)
{
    setObjectName(QStringLiteral("settingSortWidget"));
}

SettingStreamFormatWidget::SettingStreamFormatWidget(std::shared_ptr<StorageRepository> storage, QWidget *parent)
    : SettingChoiceWidget(
          std::move(storage), StorageKeys::streamFormat,
          {{text("string_default", "Default"), QStringLiteral("0")},
           {QStringLiteral("MPEGTS(.ts)"), QStringLiteral("1")},
           {QStringLiteral("HLS(.m3u8)"), QStringLiteral("2")}},
          QStringLiteral("0"), [](const QString &value) { return value.toInt(); }, parent)
{
    setObjectName(QStringLiteral("settingStreamFormatWidget"));
}

SettingAutomaticWidget::SettingAutomaticWidget(std::shared_ptr<StorageRepository> storage, QWidget *parent)
    : SettingChoiceWidget(
          std::move(storage), StorageKeys::contentUpdatePeriod,
          {{text("auto_update_everytime", "Auto-Update Live, Movie & Series everytime"), QStringLiteral("0")},
           {text("auto_update_everyday", "Auto-Update Live, Movie & Series everyday"), QStringLiteral("1")},
           {text("auto_update_2day", "Auto-Update Live, Movie & Series after 2 days"), QStringLiteral("2")}},
          QStringLiteral("1"),
          [](const QString &value) {
              bool ok = false;
              const int row = value.toInt(&ok);
              return ok && row >= 0 && row <= 2 ? row : 1;
          },
          parent)
{
    setObjectName(QStringLiteral("settingAutomaticWidget"));
}
