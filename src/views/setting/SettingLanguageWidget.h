#pragma once

#include <QJsonArray>
#include <QWidget>

#include <functional>
#include <memory>

class CheckListPanel;
class DialogButtons;
class LocalizationBloc;

// The interface language among those the playlist service delivered. The current language is
// ticked when it opens (codes compared without regard to case); OK switches to the ticked one
// and then calls back so that the screen below redraws.
class SettingLanguageWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollMs = 300;

    SettingLanguageWidget(const QJsonArray &languages, const QString &currentCode,
                          std::shared_ptr<LocalizationBloc> localization, std::function<void()> onChanged,
                          QWidget *parent = nullptr);

    int tickedRow() const { return m_ticked; }
    CheckListPanel *list() const { return m_list; }
    DialogButtons *buttons() const { return m_buttons; }

    // OK.
    void selectLanguage();

private:
    void tick(int row);

    QStringList m_codes;
    QString m_currentCode;
    int m_ticked = -1;
    std::shared_ptr<LocalizationBloc> m_localization;
    std::function<void()> m_onChanged;
    CheckListPanel *m_list;
    DialogButtons *m_buttons;
};
