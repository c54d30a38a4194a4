#pragma once

// One row of the Agent Brief's Recent Writes: the revision and action badges ("r12",
// "Replace"), when, and who wrote (in the writer's colour); the write's summary; and
// the length of the text after it ("412 chars").

#include "models/agent_editable_module_models.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

class AgentBriefWriteRow : public QWidget {
    Q_OBJECT
public:
    AgentBriefWriteRow(const AgentEditableModuleAuditEntry &entry, Date now, const ThemeManager &manager,
                       QWidget *parent = nullptr);

    const AgentEditableModuleAuditEntry &entry() const { return m_entry; }
    QLabel *writerLabel() const { return m_writer; }
    QLabel *summaryLabel() const { return m_summary; }
    QLabel *lengthLabel() const { return m_length; }

private:
    AgentEditableModuleAuditEntry m_entry;
    QLabel *m_writer;
    QLabel *m_summary;
    QLabel *m_length;
};

} // namespace qm
