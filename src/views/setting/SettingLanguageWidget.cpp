/*
 * Lets the user pick the interface language. Codes and names are read from the JSON objects into
 * parallel lists, and the row index links the two. m_ticked tracks the ticked row, or -1 for none.
 * tick() moves the tick. OK compares the ticked code with the current code, closes the dialog, and
 * only on a change switches through LocalizationBloc and calls onChanged.
 */
#include "views/setting/SettingLanguageWidget.h"

#include "blocs/localization/LocalizationBloc.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/setting/CheckListPanel.h"
#include "views/setting/DialogButtons.h"
#include "views/theme/AppColors.h"
#include "views/widgets/CheckItem.h"
#include "views/widgets/NormalBtn.h"

#include <QJsonObject>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Rows from this one on open scrolled, with three rows above the ticked one.
constexpr int kScrollFromRow = 8;
// Example: a ticked row 12 opens with row 9 at the top. A ticked row 5 is only made visible.
constexpr int kRowsAbove = 3;
} // namespace

SettingLanguageWidget::SettingLanguageWidget(const QJsonArray &languages, const QString &currentCode,
                                             std::shared_ptr<LocalizationBloc> localization,
                                             std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), m_currentCode(currentCode), m_localization(std::move(localization)),
      m_onChanged(std::move(onChanged)), m_list(new CheckListPanel(this)), m_buttons(new DialogButtons(this))
{
    setObjectName(QStringLiteral("settingLanguageWidget"));
    QStringList names;
    for (const QJsonValue &value : languages) {
        const QJsonObject language = value.toObject();
        // A missing code or name reads as an empty string but still adds a row, so the two lists
        // stay aligned.
        m_codes.append(language.value(QLatin1String("code")).toString());
        names.append(language.value(QLatin1String("name")).toString());
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_list, 1);
    column->addWidget(m_buttons);
    m_list->setRows(names, AppColors::kAmber);

    for (int i = 0; i < m_codes.size(); ++i) {
        // Codes are compared without regard to case, and the first match wins. With no match
        // m_ticked stays -1.
        if (m_codes[i].toLower() == currentCode.toLower()) {
            m_ticked = i;
            break;
        }
    }
    m_list->setChecked(m_ticked, true);
    m_list->setHighlighted(m_ticked);

    connect(m_list, &CheckListPanel::activated, this, &SettingLanguageWidget::tick);
    connect(m_list, &CheckListPanel::leaveForward, m_buttons, &DialogButtons::enter);
    connect(m_buttons->ok(), &NormalBtn::clicked, this, &SettingLanguageWidget::selectLanguage);
    // Scrolling and focus wait for the first layout. With nothing ticked, focus goes to the list
    // itself.
    AfterFirstLayout::install(this, [this] {
        if (m_ticked >= kScrollFromRow)
            m_list->scrollRowToTop(m_ticked - kRowsAbove, kScrollMs);
        else if (m_ticked >= 0)
            m_list->ensureWidgetVisible(m_list->row(m_ticked), 0, 0);
        if (m_ticked >= 0)
            m_list->row(m_ticked)->setFocus(Qt::OtherFocusReason);
        else
            m_list->setFocus(Qt::OtherFocusReason);
    });
}

void SettingLanguageWidget::tick(int row)
{
    if (row < 0 || row >= m_codes.size())
        return;
    // The old tick is cleared before the new one is set, so one row stays ticked.
    m_list->setChecked(m_ticked, false);
    m_ticked = row;
    m_list->setChecked(m_ticked, true);
}

void SettingLanguageWidget::selectLanguage()
{
    // Nothing ticked (the language in use is none of those offered): nothing to switch to.
    const bool change = m_ticked >= 0 && m_codes[m_ticked].toLower() != m_currentCode.toLower();
    const QString code = change ? m_codes[m_ticked] : QString();
    // The callbacks are copied into locals before the dialog closes, and no member of this widget
    // is used after closeDialog.
    auto onChanged = m_onChanged;
    auto localization = m_localization;
    DialogButtons::closeDialog(this);
    // An unchanged choice only closes the dialog.
    if (!change)
        return;
    if (localization)
        localization->selectLanguage(code);
    if (onChanged)
        onChanged();
}
