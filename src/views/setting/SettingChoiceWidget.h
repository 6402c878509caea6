#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CheckListPanel;
class DialogButtons;
class StorageRepository;

// A settings dialog that picks one value of a core-store key from a few rows. The stored value
// is ticked when it opens and its row highlighted; a click, or Enter or Space on the highlighted
// row, makes a row's value the chosen one; OK stores it and closes, CANCEL closes and stores
// nothing.
class SettingChoiceWidget : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString title;
        QString value;
    };

    QString chosenValue() const { return m_chosen; }
    int highlightedRow() const;
    CheckListPanel *list() const { return m_list; }
    DialogButtons *buttons() const { return m_buttons; }
    // OK: stores the chosen value and closes.
    void save();

protected:
    // rowOf maps the stored value (the default when nothing is stored) to the row highlighted
    // at first.
    SettingChoiceWidget(std::shared_ptr<StorageRepository> storage, QString key, QList<Option> options,
                        const QString &defaultValue, const std::function<int(const QString &)> &rowOf, QWidget *parent);

private:
    void choose(int row);
    void refreshTicks();

    std::shared_ptr<StorageRepository> m_storage;
    QString m_key;
    QList<Option> m_options;
    QString m_chosen;
    CheckListPanel *m_list;
    DialogButtons *m_buttons;
};

// "content-category-view-mode": categories as a list or a grid.
class SettingLayoutWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    explicit SettingLayoutWidget(std::shared_ptr<StorageRepository> storage, QWidget *parent = nullptr);
};

// "time-format": the clock and programme times in 12 or 24 hours.
class SettingTimeWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    explicit SettingTimeWidget(std::shared_ptr<StorageRepository> storage, QWidget *parent = nullptr);
};

// "sort-channel-type": the order of the live channel list.
class SettingSortWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    explicit SettingSortWidget(std::shared_ptr<StorageRepository> storage, QWidget *parent = nullptr);
};

// "stream-format": the container live channels are requested in.
class SettingStreamFormatWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    explicit SettingStreamFormatWidget(std::shared_ptr<StorageRepository> storage, QWidget *parent = nullptr);
};

// "content-update-period": how many days a cached catalogue is used before it is fetched again.
class SettingAutomaticWidget final : public SettingChoiceWidget {
    Q_OBJECT
public:
    explicit SettingAutomaticWidget(std::shared_ptr<StorageRepository> storage, QWidget *parent = nullptr);
};
