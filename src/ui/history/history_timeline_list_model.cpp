/*
 * Flattens the window model's day groups into numbered rows and answers a view's questions about
 * them. rebuild() walks the groups of the present mode and stores for each row its kind, group and
 * index, along with a map from record id to row. The other methods look the record up through
 * those positions at the time of the call. The positions fit only the groups they were built from,
 * so rebuild() has to run after the groups or the mode change and before rows are read again.
 */
#include "ui/history/history_timeline_list_model.h"

#include "history/history_presentation.h"
#include "history/history_time.h"
#include "ui/history/history_timeline_rows.h"

namespace qm {

// Keeps a reference to the window model, which therefore has to outlive this list.
HistoryTimelineListModel::HistoryTimelineListModel(const HistoryWindowModel &model, QObject *parent)
    : QAbstractListModel(parent), m_model(model)
{
    rebuild();
}

// The reset calls bracket the whole change, so views drop their indexes and never meet a
// half-filled list.
void HistoryTimelineListModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    m_rowOfID.clear();
    // The mode is kept with the rows, so later lookups use the groups the rows came from even if
    // the window model's mode has moved on.
    m_actions = m_model.timelineMode() == HistoryTimelineMode::actions;
    const bool empty = m_actions ? m_model.actionEvents().isEmpty() : m_model.entries().isEmpty();
    if (!empty && m_actions) {
        const QList<HistoryActionDayGroup> &groups = m_model.actionDayGroups();
        for (int g = 0; g < groups.size(); ++g) {
            m_rows.append({Kind::heading, g});
            QString previousTime;
            for (int i = 0; i < groups[g].events.size(); ++i) {
                const HistoryActionEvent &event = groups[g].events[i];
                const QString time = HistoryTime::row(event.timestamp);
                // The id is entered before the row is appended, when the size is still the coming
                // row's number: after one heading the first action gets row 1.
                m_rowOfID.insert(event.id, int(m_rows.size()));
                // Times are compared as displayed text, so two actions that format alike show the
                // time once. The first action of a day shows it whatever came before.
                m_rows.append({Kind::action, g, i, i == 0 || time != previousTime, i == groups[g].events.size() - 1});
                previousTime = time;
            }
        }
    } else if (!empty) {
        const QList<HistoryDayGroup> &groups = m_model.dayGroups();
        for (int g = 0; g < groups.size(); ++g) {
            m_rows.append({Kind::heading, g});
            for (int i = 0; i < groups[g].entries.size(); ++i) {
                m_rowOfID.insert(groups[g].entries[i].id, int(m_rows.size()));
                m_rows.append({Kind::span, g, i, false, i == groups[g].entries.size() - 1});
            }
        }
    }
    endResetModel();
}

// A flat list has no children, so a valid parent gets 0.
int HistoryTimelineListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// The row must be in range, as nothing checks it here. The pointer leads into the window model's
// groups and is good only while they stand unchanged.
const HistoryTimelineEntry *HistoryTimelineListModel::entry(int row) const
{
    const Row &r = m_rows[row];
    return r.kind == Kind::span ? &m_model.dayGroups()[r.group].entries[r.index] : nullptr;
}

const HistoryActionEvent *HistoryTimelineListModel::action(int row) const
{
    const Row &r = m_rows[row];
    return r.kind == Kind::action ? &m_model.actionDayGroups()[r.group].events[r.index] : nullptr;
}

// Works for any row of a group, since only the group's number is used.
QString HistoryTimelineListModel::headingTitle(int row, Date now) const
{
    const Row &r = m_rows[row];
    const Date day = m_actions ? m_model.actionDayGroups()[r.group].dayStart : m_model.dayGroups()[r.group].dayStart;
    return HistoryTime::dayTitle(day, now);
}

QString HistoryTimelineListModel::headingCount(int row) const
{
    const Row &r = m_rows[row];
    const qsizetype count =
        m_actions ? m_model.actionDayGroups()[r.group].events.size() : m_model.dayGroups()[r.group].entries.size();
    return HistoryTimelineRows::groupCountText(count, m_actions);
}

int HistoryTimelineListModel::rowOf(const QString &id) const
{
    return m_rowOfID.value(id, -1);
}

// Empty for a heading, which has no record of its own.
QString HistoryTimelineListModel::identifier(int row) const
{
    if (const HistoryTimelineEntry *e = entry(row))
        return e->id;
    if (const HistoryActionEvent *a = action(row))
        return a->id;
    return {};
}

QVariant HistoryTimelineListModel::data(const QModelIndex &index, int role) const
{
    // This check guards the unchecked lookups below.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int row = index.row();
    switch (role) {
    case KindRole:
        return int(m_rows[row].kind);
    case IdentifierRole:
        return identifier(row);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (const HistoryTimelineEntry *e = entry(row))
            return historyProjectName(e->projectPath) + QStringLiteral(", ") + HistoryTime::timeRangeLine(*e);
        if (const HistoryActionEvent *a = action(row))
            return a->primaryText + QStringLiteral(", ") + HistoryTime::row(a->timestamp);
        // Neither record was found, so the row is a heading; its title is worded relative to the
        // present day.
        return headingTitle(row, Date::now()) + QStringLiteral(", ") + headingCount(row);
    default:
        return {};
    }
}

// Headings stay enabled but cannot be selected.
Qt::ItemFlags HistoryTimelineListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    return m_rows[index.row()].kind == Kind::heading ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace qm
