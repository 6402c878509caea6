#pragma once

#include "models/ProgramModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

#include <memory>

// The guide's days ("yyyy-MM-dd", local dates) with the selected one.
class CatchUpDayModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setDays(const QStringList &days);
    void setSelected(int row);
    int selected() const { return m_selected; }
    QString at(int row) const { return m_days.value(row); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList m_days;
    int m_selected = -1;
};

// The programmes of the selected day, the selected one and the one on air now.
class CatchUpProgramModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setPrograms(const QList<std::shared_ptr<ProgramModel>> &programs, const QString &onAirId);
    void setSelected(int row);
    int selected() const { return m_selected; }
    std::shared_ptr<ProgramModel> at(int row) const;
    bool isOnAir(int row) const;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<std::shared_ptr<ProgramModel>> m_programs;
    QString m_onAirId;
    int m_selected = -1;
};

// A day row: the weekday in the interface language above the date ("MMM dd", size 18), amber
// when selected; a faint background under the mouse.
class CatchUpDayItem final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kHeight = 60;
    static constexpr int kGap = 7;

    // The two lines of a "yyyy-MM-dd" day.
    static QString weekdayText(const QString &day);
    static QString dateText(const QString &day);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A programme row: its start time, then a red "Live" badge (on air), a clock (archived) or
// nothing before the decoded title, and the decoded description in grey on up to three lines.
// Amber border when selected.
class CatchUpProgramItem final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The clock pattern of the start times (Settings::clockPattern).
    void setClockPattern(const QString &pattern) { m_clockPattern = pattern; }
    static constexpr int kHeight = 104;
    static constexpr int kBadgeWidth = 40;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString m_clockPattern = QStringLiteral("hh:mm a");
};
