#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class CheckListPanel;
class DialogButtons;

// A settings dialog that picks any number of rows: a click, or Enter or Space on the highlighted
// row, adds the row's id to the chosen list or takes it out; the middle button chooses every row
// or none. OK hands the chosen ids to the dialog and closes; CANCEL only closes.
class SettingMultiChoiceWidget : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString id;
        QString title;
    };

    QStringList chosenIds() const { return m_chosen; }
    // True while the middle button offers to choose every row.
    bool isSelectAllMode() const { return m_selectAll; }
    int rowCount() const { return int(m_rows.size()); }
    CheckListPanel *list() const { return m_list; }
    DialogButtons *buttons() const { return m_buttons; }

    void onClick(int index);
    // The middle button.
    void toggleAll();
    // OK.
    void confirm();

protected:
    // Without a given select-all mode it starts false exactly when as many ids are chosen as
    // there are rows.
    SettingMultiChoiceWidget(QList<Row> rows, QStringList chosen, std::optional<bool> selectAll, QWidget *parent);
    // What OK does with the chosen ids before the dialog closes.
    virtual void apply(const QStringList &chosen) = 0;

private:
    void refresh();

    QList<Row> m_rows;
    QStringList m_chosen;
    bool m_selectAll = true;
    CheckListPanel *m_list;
    DialogButtons *m_buttons;
};
