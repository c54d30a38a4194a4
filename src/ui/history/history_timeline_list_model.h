#pragma once

#include "history/history_window_model.h"

#include <QtCore/QAbstractListModel>

namespace qm {

// The History timeline as one flat list for a list view: per day group a heading row
// and then its span rows (focus mode) or action rows (actions mode), in the window
// model's order. It holds positions into the model's day groups, not copies, and is
// reset whenever the groups or the mode change.
class HistoryTimelineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { heading, span, action };
    enum Role { KindRole = Qt::UserRole + 1, IdentifierRole };

    explicit HistoryTimelineListModel(const HistoryWindowModel &model, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    Kind kind(int row) const { return m_rows[row].kind; }
    bool isActions() const { return m_actions; }
    // The row's record; null for another kind of row.
    const HistoryTimelineEntry *entry(int row) const;
    const HistoryActionEvent *action(int row) const;
    // A heading's day title (at `now`) and its count text.
    QString headingTitle(int row, Date now) const;
    QString headingCount(int row) const;
    // Whether an action row shows its time: the first of its day, or its row time
    // differs from the previous action's.
    bool showsTimestamp(int row) const { return m_rows[row].showsTimestamp; }
    // The first heading of the list, and the last row of each group, get no room above
    // or below them.
    bool isFirstHeading(int row) const { return row == 0; }
    bool isLastOfGroup(int row) const { return m_rows[row].lastOfGroup; }
    // The row of a span or action id; -1 when it is not listed.
    int rowOf(const QString &id) const;

    // Rebuilds from the window model.
    void rebuild();

private:
    struct Row {
        Kind kind = Kind::heading;
        int group = 0;
        int index = -1;
        bool showsTimestamp = false;
        bool lastOfGroup = false;
    };

    QString identifier(int row) const;

    const HistoryWindowModel &m_model;
    QList<Row> m_rows;
    QHash<QString, int> m_rowOfID;
    bool m_actions = false;
};

} // namespace qm
