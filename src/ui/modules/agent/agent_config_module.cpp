/*
 * Shows the focused agent's configuration as a card body of collapsible lists and fills the menus
 * of their rows. A change of the configuration in the store reaches refresh, which drops the old
 * content and has rebuild make a new one, with a section for each part that is not empty.
 * listSection turns entries into painted rows and routes their clicks and menu requests back to
 * the body. Opening and revealing files from the menus goes through the openers made by
 * pathOpeners, so that failures land on one line above the lists. The module view keeps the card's
 * subtitle by an observation of its own.
 */
#include "ui/modules/agent/agent_config_module.h"

#include "models/viewer_content.h"
#include "platform/gui/desktop_actions.h"
#include "store/agent_context_state.h"
#include "store/sidebar_store.h"
#include "ui/kit/context_menu.h"
#include "ui/kit/path_actions.h"
#include "ui/kit/scrollable_if_needed.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_row_list_view.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/single_line_label.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/agent/agent_config_model.h"
#include "ui/modules/agent/agent_config_row_painter.h"
#include "ui/modules/agent/agent_config_rows.h"
#include "ui/modules/open_failure_line.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// One list subsection of the card: its rows, their menus and taps.
template <typename Entry>
struct ConfigList {
    QString title;
    QString key;
    QList<Entry> entries;
    // Makes the painted cells of one entry. It is called for each entry and has no null check, so
    // it has to be set.
    ConfigRowLine (*line)(const Entry &);
    // Long lists scroll inside a box; the settings never do.
    bool scrolls = true;
    // Called without a null check when a row asks for its menu, so each list has to name one.
    // `tap` and `help` may stay empty: clicks are then not connected and the help text is empty.
    void (AgentConfigBody::*fillMenu)(QMenu &, const Entry &) = nullptr;
    std::function<void(const Entry &)> tap;
    std::function<QString(const Entry &)> help;
};

// Makes the heading of one list and hands it a function that builds the list widget. That function
// owns the entries, so it needs nothing from the configuration it was made from; it does refer to
// the body and the root state, which have to outlive it. Each call makes a fresh painter and list.
template <typename Entry>
CollapsibleSubheading *listSection(AgentConfigBody *body, SidebarRootState &root, ConfigList<Entry> configList)
{
    // Count, title and key are copied out first. The order in which call arguments are evaluated
    // is not fixed, so reading them beside the move of `configList` could find them empty.
    const qint64 count = configList.entries.size();
    const QString title = configList.title;
    const QString key = configList.key;
    return new CollapsibleSubheading(root, title, key, count, [body, &root, configList = std::move(configList)]() -> QWidget * {
        auto painter = std::make_unique<AgentConfigRowPainter>();
        QList<ConfigRowLine> lines;
        QList<SidebarRowListView::Row> rows;
        // Cells and rows are appended in step, so one index means the same entry in the painter,
        // in the list and in the slots below.
        for (const Entry &entry : configList.entries) {
            lines.append(configList.line(entry));
            rows.append({entry.id(), lines.last().accessibleText(), configList.help ? configList.help(entry) : QString()});
        }
        painter->setLines(std::move(lines));
        auto *list = new SidebarRowListView(std::move(painter), root.theme());
        list->setObjectName(QStringLiteral("agentConfigRows"));
        list->setAccessibleName(configList.title);
        list->setRows(rows);
        // The slots get copies, so they do not depend on how long this function object lives. The
        // body is the context of the connections, which end with either the list or the body.
        const QList<Entry> entries = configList.entries;
        const auto fillMenu = configList.fillMenu;
        QObject::connect(list, &SidebarRowListView::rowMenuRequested, body,
                         [body, entries, fillMenu](int row, const QPoint &at) {
                             // The inner function captures by reference, including the slot's own
                             // `row`, so showRowMenu has to run it before it returns. `value`
                             // gives a default entry for a row outside the list, where indexing
                             // would be an error.
                             body->showRowMenu(at, [&](QMenu &menu) { (body->*fillMenu)(menu, entries.value(row)); });
                         });
        if (configList.tap) {
            QObject::connect(list, &SidebarRowListView::rowClicked, body,
                             [entries, tap = configList.tap](int row) { tap(entries.value(row)); });
        }
        // An unscrolled list is as tall as its rows; the others are wrapped together with their
        // row count, which is weighed against the threshold.
        if (!configList.scrolls)
            return list;
        return new ScrollableIfNeeded(int(entries.size()), AgentConfigBody::scrollThreshold,
                                      AgentConfigBody::scrollMaxHeight, list);
    });
}

// Adds ready-made actions to a menu and lets the menu own them.
void appendActions(QMenu &menu, const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        // QMenu does not take over an action added this way; as its child, the action is deleted
        // with the menu.
        action->setParent(&menu);
        menu.addAction(action);
    }
}

} // namespace

// Builds the lasting parts: the loading label, the failure line and the menus. They survive each
// refresh, while `m_content` is replaced below them. The first refresh comes last because it uses
// the layout and the label.
AgentConfigBody::AgentConfigBody(SidebarRootState &root, ModuleCardServices services, QWidget *parent)
    : QWidget(parent), m_root(root), m_services(std::move(services))
{
    setObjectName(QStringLiteral("agentConfigBody"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_loading = new QLabel(loadingConfigText, this);
    m_loading->setObjectName(QStringLiteral("agentConfigLoading"));
    m_loading->setAccessibleName(loadingConfigText);
    setSidebarFont(m_loading, sidebarEmptyTextFont(), root.theme());
    setSidebarTextColor(m_loading, ThemeColor{ThemeColorRole::text3}, root.theme());
    m_layout->addWidget(m_loading);
    // Above the lists, which may be scrolled far from the row that was asked.
    m_openFailure = new OpenFailureLine(root, this);
    m_layout->addWidget(m_openFailure);
    // A row's menu acts on the files of the project it was opened on.
    m_menus = new RowContextMenus(*this);
    // A change in one of these store fields is what the open menu is held against, so it does not
    // stay up for a project that has lost the focus.
    m_menus->changes().store(root.store(), SidebarRootState::projectPathFields());

    auto *observation = new ViewObservation(this, [this] { refresh(); });
    // The theme is observed too, but a theme change with an unchanged configuration leaves the
    // content as it is, since refresh compares first.
    observation->store(root.store(), {SidebarStoreField::AgentCLIConfig}).theme(root.theme());
    observation->refreshNow();
}

// Searches the current content by object name, so it depends on the headings being named
// "subheading:" plus their key. Gives null before a configuration has come and for a section that
// was left out. The pointer is good until the next rebuild.
CollapsibleSubheading *AgentConfigBody::subsection(const QString &key) const
{
    if (!m_content)
        return nullptr;
    return m_content->findChild<CollapsibleSubheading *>(QStringLiteral("subheading:") + key);
}

// Brings the body in line with the store. Without a configuration the loading label shows and
// there is no content; with one it is the other way round.
void AgentConfigBody::refresh()
{
    const std::optional<AgentCLIConfig> &config = m_root.store().agentContext().agentCLIConfig;
    // `m_drawn` lets the first call through: `m_config` starts empty and would otherwise equal a
    // store that has no configuration yet. Later calls with an equal configuration stop here,
    // which spares the lists a rebuild.
    if (m_drawn && config == m_config)
        return;
    m_drawn = true;
    m_config = config;
    // Deleting the widget takes its sections and lists along and removes it from the layout. The
    // pointer is cleared at once because subsection reads it and rebuild may not follow.
    delete m_content;
    m_content = nullptr;
    m_loading->setVisible(!config);
    if (config)
        rebuild(*config);
}

// Makes one line of a label and a coloured mode. The row is a child of `m_content`, so rebuild has
// to create that first. Label and mode are joined into one accessible name, as in "Current plan".
QWidget *AgentConfigBody::modeRow(const QString &name, const QString &label, const QString &mode,
                                  ThemeColorRole color)
{
    auto *row = new QWidget(m_content);
    row->setObjectName(name);
    row->setAccessibleName(label + QStringLiteral(" ") + mode);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *title = new SingleLineLabel(label, row);
    setSidebarFont(title, SidebarFontStyle::mono(10, QFont::DemiBold), m_root.theme());
    setSidebarTextColor(title, ThemeColor{ThemeColorRole::text2}, m_root.theme());
    auto *value = new SingleLineLabel(mode, row);
    value->setObjectName(QStringLiteral("agentConfigModeValue"));
    setSidebarFont(value, SidebarFontStyle::mono(10), m_root.theme());
    setSidebarTextColor(value, ThemeColor{color}, m_root.theme());
    layout->addWidget(title);
    // The stretch gives the mode the width the label leaves, so both stay together at the leading
    // end.
    layout->addWidget(value, 1);
    return row;
}

// Fills a new content widget from top to bottom in the order of the blocks below. Parts that are
// empty or not set get no heading or row, so a configuration with nothing but hooks shows one
// section. Expects the old content to be gone, as refresh sees to, since it overwrites the
// pointer.
void AgentConfigBody::rebuild(const AgentCLIConfig &config)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("agentConfigContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QString settings = QStringLiteral("agentConfig.settings");
    // The `false` turns off scrolling, and the two empty braces stand for no tap and no help. The
    // braces fill ConfigList by position, so its fields have to keep their order.
    if (!config.details.isEmpty())
        column->addWidget(listSection<AgentConfigDetailEntry>(
            this, m_root,
            {QStringLiteral("Settings"), settings, config.details, configDetailLine, false,
             &AgentConfigBody::fillDetailMenu, {}, {}}));
    if (config.activePermissionMode)
        column->addWidget(modeRow(QStringLiteral("agentConfigCurrentMode"), QStringLiteral("Current"),
                                  *config.activePermissionMode, ThemeColorRole::orange));
    if (config.defaultMode)
        column->addWidget(modeRow(QStringLiteral("agentConfigDefaultMode"), defaultModeLabel(config.source),
                                  *config.defaultMode, ThemeColorRole::green));
    // The one list with a tap and a hover help. Both look at the README first, so the help names
    // what a click will do.
    if (const QList<AgentMCPServerEntry> plugins = pluginEntries(config); !plugins.isEmpty())
        column->addWidget(listSection<AgentMCPServerEntry>(
            this, m_root,
            {QStringLiteral("Plugins"), QStringLiteral("agentConfig.plugins"), plugins, pluginLine, true,
             &AgentConfigBody::fillPluginMenu, [this](const AgentMCPServerEntry &plugin) { openPlugin(plugin); },
             pluginRowHelp}));
    if (const QList<AgentMCPServerEntry> servers = mcpEntries(config); !servers.isEmpty())
        column->addWidget(listSection<AgentMCPServerEntry>(
            this, m_root,
            {QStringLiteral("MCP Servers"), QStringLiteral("agentConfig.mcpServers"), servers, mcpServerLine, true,
             &AgentConfigBody::fillMcpMenu, {}, {}}));
    if (!config.hooks.isEmpty())
        column->addWidget(listSection<AgentHookEntry>(this, m_root,
                                                      {QStringLiteral("Hooks"), QStringLiteral("agentConfig.hooks"),
                                                       config.hooks, hookLine, true, &AgentConfigBody::fillHookMenu,
                                                       {}, {}}));
    if (!config.permissions.isEmpty())
        column->addWidget(listSection<AgentPermissionEntry>(
            this, m_root,
            {QStringLiteral("Permissions"), QStringLiteral("agentConfig.permissions"), config.permissions,
             permissionLine, true, &AgentConfigBody::fillPermissionMenu, {}, {}}));
    m_layout->addWidget(m_content);
    // A child added to a widget that is already on screen starts out hidden, as happens when the
    // configuration arrives late.
    m_content->show();
}

// Takes the focus condition at the moment of the request, so it belongs to the project whose row
// was clicked.
void AgentConfigBody::showRowMenu(const QPoint &globalPosition, const std::function<void(QMenu &)> &fill)
{
    m_menus->show(globalPosition, m_root.whileProjectInFocus(), fill);
}

// The README wins over the folder. With a README but no viewer service nothing happens, and the
// folder is not revealed instead; a plugin with neither path ignores the click.
void AgentConfigBody::openPlugin(const AgentMCPServerEntry &plugin)
{
    if (plugin.readmePath) {
        if (m_services.showInViewer)
            m_services.showInViewer(ViewerContent::codeFile(*plugin.readmePath, pluginReadmeTitle(plugin)));
    } else if (plugin.resourcePath) {
        pathOpeners().reveal(*plugin.resourcePath);
    }
}

// Makes the two functions that menu actions use to reveal a file or open it in the editor. They
// hold a guarded pointer to the failure line and their own copy of the actions handle, not the
// body, so one that runs after the line is gone does nothing.
PathOpeners AgentConfigBody::pathOpeners() const
{
    // A reveal, or an open in the editor that fell back to the default application, that
    // failed says why on the line.
    const auto through = [line = QPointer(m_openFailure), actions = m_services.actions](
                             void (OpenFailureLine::*start)(DesktopActions &, const QString &)) {
        // `start` is the OpenFailureLine method to run, which lets both openers share this one
        // body.
        return [line, actions, start](const QString &path) {
            if (line && actions)
                (line->*start)(*actions, path);
        };
    };
    return {through(&OpenFailureLine::reveal), through(&OpenFailureLine::openInEditor)};
}

// Offers the actions for the file the setting came from. Without the actions service the menu
// stays empty, as in the other fill methods.
void AgentConfigBody::fillDetailMenu(QMenu &menu, const AgentConfigDetailEntry &entry)
{
    if (m_services.actions)
        appendActions(menu, configPathActions(entry.configPath, &menu, *m_services.actions, pathOpeners()));
}

// Lists the README actions first, then those of the configuration file, the plugin's folder and
// the path to copy. The menu items copy what they need from `entry`: the row slot passes a
// temporary that is gone by the time an item is chosen.
void AgentConfigBody::fillPluginMenu(QMenu &menu, const AgentMCPServerEntry &entry)
{
    if (!m_services.actions)
        return;
    DesktopActions &actions = *m_services.actions;
    const PathOpeners openers = pathOpeners();
    if (entry.readmePath) {
        // Runs the same code as a click on the row. With the menu as context, the connection ends
        // when the menu is deleted.
        menu.addAction(QStringLiteral("Open README"), &menu, [this, entry] { openPlugin(entry); });
        menu.addAction(QStringLiteral("Open README in Editor"), &menu,
                       [path = *entry.readmePath, open = openers.openInEditor] { open(path); });
    }
    appendActions(menu, configPathActions(entry.configPath, &menu, actions, openers));
    appendActions(menu, resourcePathActions(entry.resourcePath, QStringLiteral("Plugin"), &menu, actions, openers));
    // Copies the plugin's own path if it has one, and the configuration file's path otherwise.
    appendActions(menu, copyPathAction(entry.resourcePath ? entry.resourcePath : entry.configPath, &menu, actions));
}

// A server has no folder of its own here, so both the file actions and the copied path concern its
// configuration file.
void AgentConfigBody::fillMcpMenu(QMenu &menu, const AgentMCPServerEntry &entry)
{
    if (!m_services.actions)
        return;
    appendActions(menu, configPathActions(entry.configPath, &menu, *m_services.actions, pathOpeners()));
    appendActions(menu, copyPathAction(entry.configPath, &menu, *m_services.actions));
}

void AgentConfigBody::fillHookMenu(QMenu &menu, const AgentHookEntry &entry)
{
    if (!m_services.actions)
        return;
    appendActions(menu, configPathActions(entry.configPath, &menu, *m_services.actions, pathOpeners()));
    // The agent runs the command from the project's folder, so a relative path is found
    // there, not in ours.
    const std::optional<QString> command = hookCommandPath(entry.command, m_root.store().currentProjectPath());
    // Looked up each time the menu is filled, so a script created or deleted since the list was
    // drawn is judged as it is now. With "fmt.sh" in the project "/work/app", the file asked for
    // is "/work/app/fmt.sh". If it is not there, the command's actions are left out and the rest
    // of the menu stays.
    if (command && QFileInfo::exists(*command))
        appendActions(menu, resourcePathActions(command, QStringLiteral("Hook Command"), &menu, *m_services.actions,
                                                pathOpeners()));
    // The copied path is that of the configuration file, not of the command above.
    appendActions(menu, copyPathAction(entry.configPath, &menu, *m_services.actions));
}

// Acts on the file that holds the rule; the rule's text plays no part in the menu.
void AgentConfigBody::fillPermissionMenu(QMenu &menu, const AgentPermissionEntry &entry)
{
    if (!m_services.actions)
        return;
    appendActions(menu, configPathActions(entry.configPath, &menu, *m_services.actions, pathOpeners()));
    appendActions(menu, copyPathAction(entry.configPath, &menu, *m_services.actions));
}

// Watches the configuration here and not in the body, so the subtitle is right whether or not a
// body has been built. The theme is not observed, as the subtitle is plain text.
AgentConfigModuleView::AgentConfigModuleView(const SidebarModuleContext &context, ModuleCardServices services)
    : SidebarModuleView(context), m_services(std::move(services))
{
    auto *observation = new ViewObservation(this, [this] {
        const std::optional<AgentCLIConfig> &config = store().agentContext().agentCLIConfig;
        // No configuration means no subtitle, so an old agent's counts do not stay on the card.
        card().setSubtitle(config ? std::optional(agentConfigSubtitle(*config)) : std::nullopt);
    });
    observation->store(store(), {SidebarStoreField::AgentCLIConfig});
    observation->refreshNow();
}


// The services are copied, not moved, so that a later call can build another body. The body has no
// parent yet; the caller has to place it.
QWidget *AgentConfigModuleView::buildBody()
{
    return new AgentConfigBody(root(), m_services);
}

} // namespace qm
