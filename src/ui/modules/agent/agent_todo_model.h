#pragma once

// What the Agent Todo card shows of the store's todo list: every status but `completed`
// counts as open.

#include "models/agent_context_models.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

namespace qm {

struct AgentTodoRow {
    QString id;
    QString text;
    bool completed = false;
    bool operator==(const AgentTodoRow &) const = default;
};

struct AgentTodoModel {
    // "2 open"; none for an empty list.
    std::optional<QString> subtitle;
    qint64 done = 0;
    qint64 total = 0;
    QList<AgentTodoRow> rows;
    QString statusText;

    // done ÷ max(total, 1).
    double fraction() const { return double(done) / double(total > 1 ? total : 1); }
    // " of 3 done", after the done count.
    QString progressSuffix() const;
    bool operator==(const AgentTodoModel &) const = default;
};

AgentTodoModel agentTodoModel(const QList<AgentTodoItem> &items, const QString &statusText);

} // namespace qm
