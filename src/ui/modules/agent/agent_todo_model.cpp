#include "ui/modules/agent/agent_todo_model.h"

namespace qm {

QString AgentTodoModel::progressSuffix() const
{
    return QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" done");
}

AgentTodoModel agentTodoModel(const QList<AgentTodoItem> &items, const QString &statusText)
{
    AgentTodoModel model;
    model.statusText = statusText;
    model.total = items.size();
    model.rows.reserve(items.size());
    for (const AgentTodoItem &item : items) {
        const bool completed = item.status == AgentTodoStatus::completed;
        model.done += completed ? 1 : 0;
        model.rows.append({item.id(), item.text, completed});
    }
    // With 3 items and 1 completed this gives "2 open"; with all completed, "0 open". Only an
    // empty list leaves the subtitle unset.
    if (!items.isEmpty())
        model.subtitle = QString::number(model.total - model.done) + QStringLiteral(" open");
    return model;
}

} // namespace qm
