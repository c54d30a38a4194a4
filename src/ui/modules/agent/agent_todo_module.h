#pragma once

// The Agent Todo card: the focused agent's todo list under a progress line. The subtitle
// counts the open items (kept current also while the card is collapsed); an empty list
// shows the reader's status alone.

#include "ui/modules/agent/agent_todo_model.h"
#include "ui/sidebar/sidebar_module_view.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace qm {

class AgentTodoRowPainter;
class MagnitudeBar;
class ResizableSidebarModuleContent;
class SidebarRowListView;
class SingleLineLabel;

class AgentTodoBody : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultHeight = 220;
    static constexpr double minHeight = 120;
    static constexpr double maxHeight = 520;

    AgentTodoBody(SidebarRootState &root, const QString &heightKey, QWidget *parent = nullptr);

    QLabel *emptyStatusLabel() const { return m_emptyStatus; }
    ResizableSidebarModuleContent *resizable() const { return m_resizable; }
    MagnitudeBar *progressBar() const { return m_bar; }
    SingleLineLabel *doneCount() const { return m_done; }
    SingleLineLabel *progressSuffix() const { return m_suffix; }
    SidebarRowListView *list() const { return m_list; }
    SingleLineLabel *statusLine() const { return m_statusLine; }

private:
    void refresh();
    void ensureResizable();

    SidebarRootState &m_root;
    const QString m_heightKey;
    AgentTodoModel m_model;
    bool m_drawn = false;
    QLabel *m_emptyStatus;
    ResizableSidebarModuleContent *m_resizable = nullptr;
    QWidget *m_content = nullptr;
    MagnitudeBar *m_bar = nullptr;
    SingleLineLabel *m_done = nullptr;
    SingleLineLabel *m_suffix = nullptr;
    SidebarRowListView *m_list = nullptr;
    AgentTodoRowPainter *m_painter = nullptr;
    SingleLineLabel *m_statusLine = nullptr;
};

class AgentTodoModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    explicit AgentTodoModuleView(const SidebarModuleContext &context);

    QWidget *buildBody() override;
};

} // namespace qm
