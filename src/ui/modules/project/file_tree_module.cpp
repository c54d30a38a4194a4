/*
 * Shows a project's file tree as a list and turns clicks into store updates, viewer requests and
 * desktop actions. The tree flows one way: it leaves the store through a readiness check, goes
 * with the set of expanded directories into a list model, and the list draws it. A click on a
 * directory changes only the store; the observation of the store then calls the refresh that
 * redraws. Subtitle, list and row menu read the tree through the same check, so they agree on
 * whether there is one. The body's height is kept under one of two keys, chosen by the selected
 * sidebar view.
 */
#include "ui/modules/project/file_tree_module.h"

#include "models/viewer_content.h"
#include "platform/gui/desktop_actions.h"
#include "store/module_layout_state.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/context_menu.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_action_button_style.h"
#include "ui/kit/sidebar_button_style.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/view_observation.h"
#include "ui/modules/open_failure_line.h"
#include "ui/modules/project/file_tree_list_model.h"
#include "ui/modules/project/file_tree_list_view.h"
#include "ui/modules/project/file_tree_model.h"
#include "ui/modules/project_data_fields.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace qm {

namespace {

// Two keys keep the heights apart, so a drag in the Files tab leaves the height used elsewhere
// alone. Heights already stored are found by these texts and would be lost to the card if they
// changed.
const QString filesTabHeightKey = QStringLiteral("fileTree.files");
const QString overviewHeightKey = QStringLiteral("fileTree.overview");

// Reads no files itself: it counts up a token whose change is the request, so two clicks give two
// different values. The new tree comes back later through the observed store fields.
void askForFreshTree(SidebarStore &store)
{
    store.update<SidebarStoreField::TmuxFileTreeRefreshToken>([](qint64 &token) { ++token; });
}

// `fields` and those that decide whether the tree belongs to the current project.
SidebarStoreFields fileTreeFields(SidebarStoreFields fields)
{
    // A change of project can alter the readiness while the tree itself stays the same. A view
    // that observed the tree alone would then go on showing the previous project's files.
    return withProjectDataOwner(fields, SidebarStoreField::TmuxFileTreeProjectPath);
}

// The tree to show: none while it belongs to another project than the current one.
const QList<FileTreeEntry> &shownFileTree(const SidebarStore &store)
{
    // Static because the function returns a reference, which must outlive the call. When the tree
    // is ready the reference leads into the store instead, so callers use it at once and don't
    // keep it.
    static const QList<FileTreeEntry> none;
    return store.fileTreeReadiness() == ProjectDataReadiness::ready ? store.tmuxProject().tmuxFileTree : none;
}

// Stacks the empty state, the failure line and the resizable list. The constructor builds them
// once, and refresh() afterwards changes only their visibility, data and sizes. Handlers get rows
// as numbers and look the entry up in the model when the signal arrives.
class FileTreeBody : public QWidget {
public:
    FileTreeBody(SidebarRootState &root, ModuleCardServices services) : m_root(root), m_services(std::move(services))
    {
        setObjectName(QStringLiteral("fileTreeBody"));
        const ThemeManager &theme = root.theme();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);

        m_emptyState = new QWidget(this);
        m_emptyState->setObjectName(QStringLiteral("fileTreeEmpty"));
        auto *empty = new QVBoxLayout(m_emptyState);
        empty->setContentsMargins(0, 0, 0, 0);
        empty->addWidget(makeSidebarEmptyText(noFileTreeText, theme, m_emptyState));
        auto *refreshFiles = new QPushButton(QStringLiteral("Refresh Files"), m_emptyState);
        refreshFiles->setObjectName(QStringLiteral("refreshFilesButton"));
        refreshFiles->setAccessibleName(refreshFiles->text());
        SidebarButtonStyle::apply(refreshFiles);
        setSidebarFont(refreshFiles, SidebarFontStyle::mono(9, QFont::Medium), theme);
        connect(refreshFiles, &QPushButton::clicked, this, [this] { askForFreshTree(m_root.store()); });
        empty->addWidget(refreshFiles, 0, Qt::AlignLeft);
        layout->addWidget(m_emptyState);

        // Above the tree, which may be scrolled far from the row that was asked.
        m_openFailure = new OpenFailureLine(root, this);
        layout->addWidget(m_openFailure);

        // Created without a parent, as it is handed to the resizable body further down once it is
        // filled.
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("fileTreeContent"));
        m_contentLayout = new QVBoxLayout(content);
        m_contentLayout->setContentsMargins(0, 0, 0, 0);
        auto *refreshRow = new QWidget(content);
        auto *refreshLayout = new QHBoxLayout(refreshRow);
        refreshLayout->setContentsMargins(0, 0, 0, 2);
        refreshLayout->setSpacing(8);
        refreshLayout->addStretch(1);
        auto *refreshButton = new QPushButton(QStringLiteral("Refresh"), refreshRow);
        refreshButton->setObjectName(QStringLiteral("refreshFileTreeButton"));
        refreshButton->setAccessibleName(refreshButton->text());
        SidebarActionButtonStyle::apply(refreshButton, false);
        setSidebarFont(refreshButton, SidebarFontStyle::mono(8, QFont::DemiBold), theme);
        setSidebarTextColor(refreshButton, ThemeColor{ThemeColorRole::text2, 1}, theme);
        connect(refreshButton, &QPushButton::clicked, this, [this] { askForFreshTree(m_root.store()); });
        refreshLayout->addWidget(refreshButton);
        m_contentLayout->addWidget(refreshRow);

        m_model = new FileTreeListModel(this);
        m_list = new FileTreeListView(*m_model, theme, content);
        connect(m_list, &FileTreeListView::entryClicked, this, [this](int row) { click(row); });
        connect(m_list, &FileTreeListView::menuRequested, this,
                [this](int row, const QPoint &at) { showMenu(row, at); });
        m_contentLayout->addWidget(m_list);

        m_cutShort = new QLabel(fileTreeCutShortText, content);
        m_cutShort->setObjectName(QStringLiteral("fileTreeCutShort"));
        m_cutShort->setContentsMargins(0, 4, 0, 0);
        setSidebarFont(m_cutShort, SidebarFontStyle::mono(9), theme);
        setSidebarTextColor(m_cutShort, ThemeColor{ThemeColorRole::text3, 1}, theme);
        m_contentLayout->addWidget(m_cutShort);
        m_contentLayout->addStretch(1);

        SidebarStore &store = root.store();
        // The default metrics are placeholders until the first refresh() sets real ones. The
        // callback asks for heightKey() at each call, so a drag is stored for the view selected
        // then, not for the one selected when the card was built.
        m_body = new ResizableSidebarModuleContent(
            ResizableModuleBodyMetrics{}, content,
            [this, &store](double height) { store.setModuleHeight(height, heightKey()); }, nullptr, theme, this);
        m_body->setObjectName(QStringLiteral("fileTreeResizableBody"));
        layout->addWidget(m_body);

        // Set up after the widgets because refreshNow() runs refresh() at once, and that uses the
        // model, the list, the label and the resizable body. The selected view is observed because
        // it decides both the height key and the default height.
        auto *observation = new ViewObservation(this, [this] { refresh(); });
        observation
            ->store(store, fileTreeFields({SidebarStoreField::TmuxFileTree, SidebarStoreField::ExpandedDirectories,
                                           SidebarStoreField::ModuleHeightsByID,
                                           SidebarStoreField::UserAdjustedModuleHeightIDs}))
            .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::SelectedSidebarView})
            .theme(theme)
            // The default heights follow the panels' screen.
            .signal(&root.panelController(), &SidebarPanelController::windowPlacementChanged)
            .signal(&root.panelController(), &SidebarPanelController::sidebarEdgeChanged);
        observation->refreshNow();

        // The list's rows are reused for other entries, so a row's menu follows the entry.
        m_menus = new RowContextMenus(*this);
        // These are the fields that can take an entry off the list, and they match what
        // showsEntry() reads from the store. If that check comes to depend on another field, it
        // has to be added here too.
        m_menus->changes().store(
            store, fileTreeFields({SidebarStoreField::TmuxFileTree, SidebarStoreField::ExpandedDirectories}));
    }

private:
    bool filesTab() const { return m_root.values().selectedSidebarView == SidebarViewMode::files; }
    // refresh() reads and the resize callback writes through this one choice; with different keys
    // a dragged height would jump back at the next refresh.
    QString heightKey() const { return filesTab() ? filesTabHeightKey : overviewHeightKey; }

    void refresh()
    {
        const SidebarStore &store = m_root.store();
        const QList<FileTreeEntry> &tree = shownFileTree(store);
        // A tree counts as present only with a top-level entry, so a list holding nothing but
        // entries of depth 1 is treated as empty. In pre-order a root normally comes first, and
        // the scan ends there.
        const bool hasRoots = std::any_of(tree.cbegin(), tree.cend(), [](const FileTreeEntry &e) { return e.depth == 0; });
        // While the tree belongs to another project the card shows nothing.
        m_emptyState->setVisible(!hasRoots && store.fileTreeReadiness() == ProjectDataReadiness::ready);
        m_body->setVisible(hasRoots);
        // The model keeps its earlier rows behind the hidden body until a tree with a root
        // replaces them.
        if (!hasRoots)
            return;
        m_model->setTree(tree, store.moduleLayout().expandedDirectories);
        // Goes by the whole tree, not the rows on screen: 2,499 entries hide the line and 2,500
        // show it, even if collapsed directories leave only three rows.
        m_cutShort->setVisible(tree.size() >= fileTreeEntryLimit);
        m_contentLayout->setSpacing(int(m_root.theme().settings().lineSpacing));
        m_list->restyle();

        // Without a stored height the defaults decide. With a Files default of 400, a stored 300
        // becomes 400 in the Files tab, while elsewhere a stored 300 stays 300.
        const FileTreeBodyHeights heights =
            fileTreeBodyHeights(filesTab(), store.moduleHeight(heightKey()), m_root.defaultFileTreeHeight(),
                                m_root.defaultOverviewFileTreeHeight());
        ResizableModuleBodyMetrics metrics;
        metrics.height = heights.height;
        metrics.minHeight = heights.minHeight;
        metrics.maxHeight = heights.maxHeight;
        metrics.showsIndicators = true;
        metrics.usesScrollContainer = true;
        m_body->setMetrics(metrics);
    }

    void click(int row)
    {
        // A copy, because toggling a directory can refresh the list and replace the model's rows
        // while the entry is still in use.
        const FileTreeEntry entry = m_model->entry(row);
        SidebarStore &store = m_root.store();
        if (entry.isDirectory) {
            store.toggleFileTreeExpanded(entry.relativePath);
            return;
        }
        const std::optional<QString> project = store.currentProjectPath();
        // The type is normalized first, so "README.MD" is checked as "md" and ".env.local" as
        // "env". A file of another type does nothing on click, and the viewer callback is tested
        // because it may be unset.
        if (!project || !isReadableFileType(normalizedReadableFileType(entry.name)) || !m_services.showInViewer)
            return;
        m_services.showInViewer(ViewerContent::codeFile(fileTreeEntryPath(*project, entry), entry.name));
    }

    // Whether the entry at `relativePath` of the project at `project` is a row of the list
    // now, asked from the store so that it holds before the list has redrawn.
    static bool showsEntry(const SidebarStore &store, const std::optional<QString> &project,
                           const QString &relativePath)
    {
        // The project is compared as well as the path, since two projects can both hold
        // "src/main.cpp".
        if (store.currentProjectPath() != project)
            return false;
        const QList<FileTreeEntry> &tree = shownFileTree(store);
        // Being in the tree is not enough: an entry below a collapsed directory has no row. Paths
        // are compared rather than indices, because a fresh tree can shift the indices.
        const QList<qsizetype> visible = visibleFileEntryIndices(tree, store.moduleLayout().expandedDirectories);
        return std::any_of(visible.cbegin(), visible.cend(),
                           [&](qsizetype index) { return tree[index].relativePath == relativePath; });
    }

    void showMenu(int row, const QPoint &at)
    {
        const FileTreeEntry entry = m_model->entry(row);
        const std::optional<QString> project = m_root.store().currentProjectPath();
        const QList<FileTreeMenuItem> items = fileTreeMenu(entry, project);
        // Without a current project there are no items, so no empty menu opens.
        if (items.isEmpty() || !m_services.actions)
            return;
        DesktopActions &actions = *m_services.actions;
        const SidebarStore &store = m_root.store();
        // Holds the project and path by value, as it is asked again after this function's locals
        // may be gone. The store is held by reference and must outlive the menu.
        auto stillShown = [&store, project, path = entry.relativePath] { return showsEntry(store, project, path); };
        // The builder captures the locals by reference and so has to run before this function
        // returns. The triggered handlers run later; each copies its item, and their reference to
        // the actions leads to the service object itself.
        m_menus->show(at, std::move(stillShown), [&](QMenu &menu) {
            menu.setObjectName(QStringLiteral("fileTreeMenu"));
            for (const FileTreeMenuItem &item : items) {
                QAction *action = menu.addAction(item.title);
                connect(action, &QAction::triggered, &menu, [this, &actions, item] {
                    switch (item.action) {
                    // Reveal and open go through the failure line, which has a place in the card
                    // to tell of a failure; copying goes straight to the desktop actions.
                    case FileTreeMenuItem::Action::reveal: m_openFailure->reveal(actions, item.path); break;
                    case FileTreeMenuItem::Action::copy: actions.copyText(item.path); break;
                    case FileTreeMenuItem::Action::open: m_openFailure->open(actions, item.path); break;
                    }
                });
            }
        });
    }

    SidebarRootState &m_root;
    ModuleCardServices m_services;
    QWidget *m_emptyState;
    OpenFailureLine *m_openFailure;
    QVBoxLayout *m_contentLayout;
    FileTreeListModel *m_model;
    FileTreeListView *m_list;
    QLabel *m_cutShort;
    ResizableSidebarModuleContent *m_body;
    RowContextMenus *m_menus;
};

} // namespace

// The subtitle is kept here rather than in the body, so it does not depend on buildBody() having
// been called. A tree that is not ready counts as 0 entries, which gives no subtitle.
FileTreeModuleView::FileTreeModuleView(const SidebarModuleContext &context, ModuleCardServices services)
    : SidebarModuleView(context), m_services(std::move(services))
{
    auto *observation =
        new ViewObservation(this, [this] { card().setSubtitle(fileTreeSubtitle(shownFileTree(store()).size())); });
    // The expanded set is left out because opening a directory does not change the count of the
    // whole tree.
    observation->store(store(), fileTreeFields({SidebarStoreField::TmuxFileTree}));
    observation->refreshNow();
}

// The services are copied, not moved, so that a further call can still build a working body.
QWidget *FileTreeModuleView::buildBody()
{
    return new FileTreeBody(root(), m_services);
}

} // namespace qm
