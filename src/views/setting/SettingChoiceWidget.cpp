/*
 * Implements a single-choice settings dialog: a CheckListPanel of option titles above
 * DialogButtons. Each subclass only supplies its options, the value in force and a setter on the
 * shared Settings. m_chosen holds a value, not a row. Activating a row sets m_chosen and redraws
 * the ticks. OK passes m_chosen to m_apply and closes the dialog, so nothing reaches Settings
 * before OK. When the list is left forward, the keyboard goes to the buttons.
 */
#include "views/setting/SettingChoiceWidget.h"

#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/base/UiText.h"
#include "views/setting/CheckListPanel.h"
#include "views/setting/DialogButtons.h"
#include "views/theme/AppColors.h"
#include "views/widgets/CheckItem.h"
#include "views/widgets/NormalBtn.h"

#include <QVBoxLayout>

namespace {

// Sets the value through the settings object, when there is one.
template <typename Enum, typename Setter>
std::function<void(int)> setter(const std::shared_ptr<Settings> &settings, Setter set)
{
    // The lambda captures the shared_ptr by value, keeping Settings alive as long as m_apply. It
    // casts the int back to Enum and calls the member-function pointer on it. With a null settings
    // pointer the lambda does nothing.
    return [settings, set](int value) {
        if (settings)
            (settings.get()->*set)(Enum(value));
    };
}

} // namespace

SettingChoiceWidget::SettingChoiceWidget(QList<Option> options, int current, std::function<void(int)> apply,
                                         QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_apply(std::move(apply)), m_chosen(current),
      m_list(new CheckListPanel(this)), m_buttons(new DialogButtons(this))
{
    // The list stretches with factor 1, and the buttons keep their natural height below it.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_list, 1);
    column->addWidget(m_buttons);

    QStringList titles;
    // When `current` matches no option, row 0 is highlighted, but no row is ticked, because
    // refreshTicks compares values. Example: a time-shift value of 300 highlights "Off" and ticks
    // nothing.
    int row = 0;
    for (int i = 0; i < m_options.size(); ++i) {
        titles.append(m_options[i].title);
        // The loop does not stop at a match, so with duplicate values the last matching row gets
        // the highlight.
        if (m_options[i].value == m_chosen)
            row = i;
    }
    m_list->setRows(titles, AppColors::kAmber);
    m_list->setHighlighted(row);
    refreshTicks();

    connect(m_list, &CheckListPanel::activated, this, &SettingChoiceWidget::choose);
    connect(m_list, &CheckListPanel::leaveForward, m_buttons, &DialogButtons::enter);
    connect(m_buttons->ok(), &NormalBtn::clicked, this, &SettingChoiceWidget::save);
    // Selecting the highlighted row is deferred until after the widget's first layout, through
    // AfterFirstLayout.
    AfterFirstLayout::install(this, [this] { m_list->selectItem(m_list->highlighted()); });
}

int SettingChoiceWidget::highlightedRow() const
{
    return m_list->highlighted();
}

void SettingChoiceWidget::choose(int row)
{
    // Rows outside the options are ignored and leave m_chosen unchanged.
    if (row < 0 || row >= m_options.size())
        return;
    m_chosen = m_options[row].value;
    refreshTicks();
}

void SettingChoiceWidget::refreshTicks()
{
    // Ticks every row whose value equals m_chosen and unticks all the others, so duplicate values
    // would all be ticked.
    for (int i = 0; i < m_options.size(); ++i)
        m_list->setChecked(i, m_options[i].value == m_chosen);
}

void SettingChoiceWidget::save()
{
    // An empty m_apply sets nothing, but the dialog still closes.
    if (m_apply)
        m_apply(m_chosen);
    DialogButtons::closeDialog(this);
}

// Option values are the enum values cast to int. Without settings, List is taken as the value in
// force.
SettingLayoutWidget::SettingLayoutWidget(const std::shared_ptr<Settings> &settings, QWidget *parent)
    : SettingChoiceWidget({{uiText("list_layout", "List Layout"), int(Settings::Layout::List)},
                           {uiText("grid_layout", "Grid Layout"), int(Settings::Layout::Grid)}},
                          int(settings ? settings->layout() : Settings::Layout::List),
                          setter<Settings::Layout>(settings, &Settings::setLayout), parent)
{
    setObjectName(QStringLiteral("settingLayoutWidget"));
}

SettingTimeWidget::SettingTimeWidget(const std::shared_ptr<Settings> &settings, QWidget *parent)
    : SettingChoiceWidget({{uiText("_12_hour_format", "12 hour format"), int(Settings::TimeFormat::TwelveHour)},
                           {uiText("_24_hour_format", "24 hour format"), int(Settings::TimeFormat::TwentyFourHour)}},
                          int(settings ? settings->timeFormat() : Settings::TimeFormat::TwelveHour),
                          setter<Settings::TimeFormat>(settings, &Settings::setTimeFormat), parent)
{
    setObjectName(QStringLiteral("settingTimeWidget"));
}

SettingSortWidget::SettingSortWidget(const std::shared_ptr<Settings> &settings, QWidget *parent)
    : SettingChoiceWidget({{uiText("string_default", "Default"), int(Settings::ChannelSort::Default)},
                           {uiText("a-z", "A-Z"), int(Settings::ChannelSort::AToZ)},
                           {uiText("z-a", "Z-A"), int(Settings::ChannelSort::ZToA)}},
                          int(settings ? settings->channelSort() : Settings::ChannelSort::Default),
                          setter<Settings::ChannelSort>(settings, &Settings::setChannelSort), parent)
{
    setObjectName(QStringLiteral("settingSortWidget"));
}

SettingStreamFormatWidget::SettingStreamFormatWidget(const std::shared_ptr<Settings> &settings, QWidget *parent)
    : SettingChoiceWidget({{uiText("string_default", "Default"), int(Settings::StreamFormat::Default)},
                           {QStringLiteral("MPEGTS(.ts)"), int(Settings::StreamFormat::MpegTs)},
                           {QStringLiteral("HLS(.m3u8)"), int(Settings::StreamFormat::Hls)}},
                          int(settings ? settings->streamFormat() : Settings::StreamFormat::Default),
                          setter<Settings::StreamFormat>(settings, &Settings::setStreamFormat), parent)
{
    setObjectName(QStringLiteral("settingStreamFormatWidget"));
}

SettingAutomaticWidget::SettingAutomaticWidget(const std::shared_ptr<Settings> &settings, QWidget *parent)
    : SettingChoiceWidget({{uiText("auto_update_everytime", "Auto-Update Live, Movie & Series everytime"),
                            int(Settings::UpdatePeriod::EveryTime)},
                           {uiText("auto_update_everyday", "Auto-Update Live, Movie & Series everyday"),
                            int(Settings::UpdatePeriod::EveryDay)},
                           {uiText("auto_update_2day", "Auto-Update Live, Movie & Series after 2 days"),
                            int(Settings::UpdatePeriod::EveryTwoDays)}},
                          int(settings ? settings->updatePeriod() : Settings::UpdatePeriod::EveryDay),
                          setter<Settings::UpdatePeriod>(settings, &Settings::setUpdatePeriod), parent)
{
    setObjectName(QStringLiteral("settingAutomaticWidget"));
}

// The values here are plain megabytes, with 0 for off, so a lambda calling setTimeShiftSizeMb
// replaces the enum setter helper.
SettingTimeShiftWidget::SettingTimeShiftWidget(const std::shared_ptr<Settings> &settings, QWidget *parent)
    : SettingChoiceWidget(
          {{uiText("time_shift_off", "Off"), 0},
           {QStringLiteral("512 MB"), 512},
           {QStringLiteral("1 GB"), 1024},
           {QStringLiteral("2 GB"), 2048},
           {QStringLiteral("4 GB"), 4096},
           {QStringLiteral("8 GB"), 8192}},
          settings ? settings->timeShiftSizeMb() : Settings::kDefaultTimeShiftSizeMb,
          [settings](int megabytes) {
              if (settings)
                  settings->setTimeShiftSizeMb(megabytes);
          },
          parent)
{
    setObjectName(QStringLiteral("settingTimeShiftWidget"));
}

namespace {

// Builds the "never" row with value 0, then one row per kLimits entry in order, with the count in
// the title. Example: {3, 5, 10} gives four rows with values 0, 3, 5 and 10.
QList<SettingChoiceWidget::Option> reconnectOptions()
{
    QList<SettingChoiceWidget::Option> options{{uiText("reconnect_never", "Never give up"), 0}};
    for (const int reopens : SettingReconnectWidget::kLimits)
        options.append({uiText("reconnect_after", "Give up after %1 reopens").arg(reopens), reopens});
    return options;
}

} // namespace

// A stored limit of 0 maps to the "Never give up" row, and 0 is also the value taken when there is
// no Settings.
SettingReconnectWidget::SettingReconnectWidget(const std::shared_ptr<Settings> &settings, QWidget *parent)
    : SettingChoiceWidget(
          reconnectOptions(), settings ? settings->reconnectLimit() : 0,
          [settings](int reopens) {
              if (settings)
                  settings->setReconnectLimit(reopens);
          },
          parent)
{
    setObjectName(QStringLiteral("settingReconnectWidget"));
}
