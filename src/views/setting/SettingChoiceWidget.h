#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CheckListPanel;
class DialogButtons;
class Settings;

// A settings dialog that picks one value of a setting from a few rows. The value in force is
// ticked when it opens and its row highlighted; a click, or Enter or Space on the highlighted
// row, makes a row's value the chosen one; OK sets it and closes, CANCEL closes and sets
// nothing. Values are the setting's enum values as numbers.
class SettingChoiceWidget : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString title;
        int value;
    };

    int chosenValue() const { return m_chosen; }
    int highlightedRow() const;
    CheckListPanel *list() const { return m_list; }
    DialogButtons *buttons() const { return m_buttons; }
    // OK: sets the chosen value and closes.
    void save();

protected:
    // `current` is the value in force; `apply` sets the chosen one.
    SettingChoiceWidget(QList<Option> options, int current, std::function<void(int)> apply, QWidget *parent);

private:
    void choose(int row);
    void refreshTicks();

    QList<Option> m_options;
    std::function<void(int)> m_apply;
    int m_chosen;
    CheckListPanel *m_list;
    DialogButtons *m_buttons;
};

// Categories as a list or a grid.
class SettingLayoutWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    explicit SettingLayoutWidget(const std::shared_ptr<Settings> &settings, QWidget *parent = nullptr);
};

// The clock and programme times in 12 or 24 hours.
class SettingTimeWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    explicit SettingTimeWidget(const std::shared_ptr<Settings> &settings, QWidget *parent = nullptr);
};

// The order of the live channel list.
class SettingSortWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    explicit SettingSortWidget(const std::shared_ptr<Settings> &settings, QWidget *parent = nullptr);
};

// The container live channels are requested in.
class SettingStreamFormatWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    explicit SettingStreamFormatWidget(const std::shared_ptr<Settings> &settings, QWidget *parent = nullptr);
};

// How many reopens in a row a watched live channel gets before it is given up.
class SettingReconnectWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    // The choices besides "never give up".
    static constexpr int kLimits[] = {3, 5, 10};
    explicit SettingReconnectWidget(const std::shared_ptr<Settings> &settings, QWidget *parent = nullptr);
};

// How many days a cached catalogue is used before it is fetched again.
class SettingAutomaticWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    explicit SettingAutomaticWidget(const std::shared_ptr<Settings> &settings, QWidget *parent = nullptr);
};

// The largest size of a live channel's pause buffer on disk, or none (no pausing live TV).
class SettingTimeShiftWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    explicit SettingTimeShiftWidget(const std::shared_ptr<Settings> &settings, QWidget *parent = nullptr);
};
