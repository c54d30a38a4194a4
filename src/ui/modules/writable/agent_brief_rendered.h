#pragma once

// AgentBriefRendered: the brief as the card shows it: "No working brief yet." with its
// hint when nothing was parsed, else the Current line, the first six Next items, the
// Blockers with their full count (always drawn, also with none) and every note. The
// lists are painted text columns, so a long brief costs a few widgets.

#include "ui/modules/writable/agent_brief_model.h"
#include "ui/theme/theme_color.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;
class WrappedTextList;

class AgentBriefRendered : public QWidget {
    Q_OBJECT
public:
    AgentBriefRendered(const ThemeManager &manager, QWidget *parent = nullptr);

    // Draws the parse; the same parse again changes nothing.
    void setBrief(const ParsedAgentEditableModule &brief);
    const ParsedAgentEditableModule &brief() const { return m_brief; }

    // Null when their part is not drawn.
    QWidget *emptyState() const { return m_emptyState; }
    QLabel *currentLabel() const { return m_current; }
    WrappedTextList *nextList() const { return m_next; }
    QLabel *blockersCount() const { return m_blockersCount; }
    WrappedTextList *blockersList() const { return m_blockers; }
    WrappedTextList *notesList() const { return m_notes; }

private:
    void rebuild();
    QWidget *summaryCard(QWidget *title, QWidget *content, const QString &objectName);
    QLabel *cardTitle(const QString &text, ThemeColorRole tint);

    const ThemeManager &m_manager;
    ParsedAgentEditableModule m_brief;
    bool m_built = false;
    QVBoxLayout *m_layout;
    QWidget *m_emptyState = nullptr;
    QLabel *m_current = nullptr;
    WrappedTextList *m_next = nullptr;
    QLabel *m_blockersCount = nullptr;
    WrappedTextList *m_blockers = nullptr;
    WrappedTextList *m_notes = nullptr;
};

} // namespace qm
