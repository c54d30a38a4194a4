#pragma once

// The Agent Config card: the focused agent's configuration, read-only: its settings, the
// current and default permission modes, plugins, MCP servers, hooks and permission
// rules, each list a collapsible subsection that scrolls beyond 10 rows. Every row's
// menu acts on the file it came from, and closes when another project comes into
// focus; a plugin row opens its README in the viewer or reveals its folder; a file that
// does not open says why above the lists. The subtitle names the agent and counts
// plugins and servers.

#include "ui/kit/path_actions.h"
#include "ui/modules/module_card_services.h"
#include "ui/sidebar/sidebar_module_view.h"

#include "models/agent_context_models.h"
#include "ui/theme/theme_color.h"

#include <QtWidgets/QWidget>
#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QMenu;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class CollapsibleSubheading;
class OpenFailureLine;
class RowContextMenus;
class SidebarRowListView;

class AgentConfigBody : public QWidget {
    Q_OBJECT
public:
    static constexpr int scrollThreshold = 10;
    static constexpr double scrollMaxHeight = 300;

    AgentConfigBody(SidebarRootState &root, ModuleCardServices services, QWidget *parent = nullptr);

    QLabel *loadingLabel() const { return m_loading; }
    // Why a file that a row's menu opened did not open.
    OpenFailureLine *openFailureLine() const { return m_openFailure; }
    QWidget *content() const { return m_content; }
    // The subsection with the key ("agentConfig.hooks"), if shown.
    CollapsibleSubheading *subsection(const QString &key) const;

    // The rows' actions, as a tap and a right click on them run them.
    void openPlugin(const AgentMCPServerEntry &plugin);
    void fillDetailMenu(QMenu &menu, const AgentConfigDetailEntry &entry);
    void fillPluginMenu(QMenu &menu, const AgentMCPServerEntry &entry);
    void fillMcpMenu(QMenu &menu, const AgentMCPServerEntry &entry);
    // The hook's command is looked for on disk now.
    void fillHookMenu(QMenu &menu, const AgentHookEntry &entry);
    void fillPermissionMenu(QMenu &menu, const AgentPermissionEntry &entry);
    // Opens the menu `fill` makes for a row, on the project in focus now.
    void showRowMenu(const QPoint &globalPosition, const std::function<void(QMenu &)> &fill);

private:
    // "Show ... in File Manager" and "Open ... in Editor" through the line above the lists.
    PathOpeners pathOpeners() const;
    void refresh();
    void rebuild(const AgentCLIConfig &config);
    QWidget *modeRow(const QString &name, const QString &label, const QString &mode, ThemeColorRole color);

    SidebarRootState &m_root;
    ModuleCardServices m_services;
    std::optional<AgentCLIConfig> m_config;
    bool m_drawn = false;
    QVBoxLayout *m_layout;
    QLabel *m_loading;
    OpenFailureLine *m_openFailure;
    RowContextMenus *m_menus;
    QWidget *m_content = nullptr;
};

class AgentConfigModuleView : public SidebarModuleView {
    Q_OBJECT
public:
    AgentConfigModuleView(const SidebarModuleContext &context, ModuleCardServices services);

    QWidget *buildBody() override;

private:
    ModuleCardServices m_services;
};

} // namespace qm
