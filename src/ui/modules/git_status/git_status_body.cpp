/*
 * Shows a git status model in a column of widgets, most of them built once and then updated in
 * place. The observation leads to refresh, which swaps in a newly derived model, sets what is
 * visible and, unless the tree is clean, goes on to the filter row, the file rows and the worktree
 * block; these read m_model, so the swap comes first. The filter pill only writes the show-all
 * flag to the root state, and the observed change brings the redraw. An open menu is checked
 * against a model derived anew from the store, not against the one drawn.
 */
#include "ui/modules/git_status/git_status_body.h"

#include "models/viewer_content.h"
#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/colored_text_line.h"
#include "ui/kit/context_menu.h"
#include "ui/kit/module_action_pill.h"
#include "ui/kit/module_subheading.h"
#include "ui/kit/resizable_sidebar_module_content.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_environment.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/wrapped_label.h"
#include "ui/modules/git_status/git_status_file_row.h"
#include "ui/modules/git_status/git_worktree_row.h"
#include "ui/modules/open_failure_line.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/sidebar_module_heights.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace qm {

namespace {

const QString worktreesKey = QStringLiteral("gitStatus.worktrees");

// Makes a wrapping note without text, owned by its parent; refreshWorktreeBlock fills it and
// decides whether it shows.
QLabel *orangeNote(const ThemeManager &manager, QWidget *parent)
{
    auto *label = new WrappedLabel(parent);
    label->setWordWrap(true);
    setSidebarFont(label, SidebarFontStyle::mono(9, QFont::Medium), manager);
    setSidebarTextColor(label, ThemeColor{ThemeColorRole::orange, 1}, manager);
    return label;
}

} // namespace

GitStatusBody::GitStatusBody(SidebarRootState &root, const QString &heightKey, GitStatusCardServices services,
                             QWidget *parent)
    : QWidget(parent), m_root(root), m_heightKey(heightKey), m_services(std::move(services))
{
    setObjectName(QStringLiteral("gitStatusBody"));
    const ThemeManager &theme = root.theme();
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);

    m_clean = new QLabel(workingTreeCleanText, this);
    m_clean->setObjectName(QStringLiteral("workingTreeClean"));
    m_clean->setContentsMargins(0, 1, 0, 1);
    setSidebarFont(m_clean, sidebarEmptyTextFont(), theme);
    setSidebarTextColor(m_clean, ThemeColor{ThemeColorRole::text3, 1}, theme);
    m_layout->addWidget(m_clean);

    m_summary = new ColoredTextLine(SidebarFontStyle::mono(10, QFont::DemiBold), 0, theme, this);
    m_summary->setObjectName(QStringLiteral("gitStatusSummary"));
    m_summary->setContentsMargins(7, 0, 7, 3);
    m_layout->addWidget(m_summary);

    m_filterRow = new QWidget(this);
    m_filterRow->setObjectName(QStringLiteral("gitStatusFilterRow"));
    m_filterLayout = new QHBoxLayout(m_filterRow);
    m_filterLayout->setContentsMargins(7, 0, 7, 2);
    m_filterLayout->setSpacing(8);
    // The stretch parts the two ends of the row: refreshFilterRow inserts the title before it at
    // index 0 and appends the pill after it.
    m_filterLayout->addStretch(1);
    m_layout->addWidget(m_filterRow);
    m_untrackedHidden = new QLabel(this);
    m_untrackedHidden->setObjectName(QStringLiteral("gitStatusUntrackedHidden"));
    m_untrackedHidden->setContentsMargins(7, 0, 7, 2);
    setSidebarFont(m_untrackedHidden, SidebarFontStyle::mono(9), theme);
    setSidebarTextColor(m_untrackedHidden, ThemeColor{ThemeColorRole::text3, 1}, theme);
    m_layout->addWidget(m_untrackedHidden);

    m_openFailure = new OpenFailureLine(root, this);
    m_openFailure->setContentsMargins(7, 0, 7, 2);
    m_layout->addWidget(m_openFailure);

    // The rows' container and the worktree block are made without a parent and handed to m_list
    // below, not added to this body's own layout.
    m_rowsContainer = new QWidget;
    m_rowsContainer->setObjectName(QStringLiteral("gitStatusFiles"));
    m_rowsLayout = new QVBoxLayout(m_rowsContainer);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    // Keeps a few rows together at the top when the container is taller than they need.
    m_rowsLayout->setAlignment(Qt::AlignTop);

    m_worktreeBlock = new QWidget;
    m_worktreeBlock->setObjectName(QStringLiteral("gitStatusWorktrees"));
    m_worktreeLayout = new QVBoxLayout(m_worktreeBlock);
    m_worktreeLayout->setContentsMargins(0, 0, 0, 0);
    // Under the scrolling rows, so it shows wherever the list is scrolled.
    m_cutNote = new QLabel(gitStatusCutText, m_worktreeBlock);
    m_cutNote->setObjectName(QStringLiteral("gitStatusCut"));
    m_cutNote->setContentsMargins(7, 4, 7, 0);
    setSidebarFont(m_cutNote, SidebarFontStyle::mono(9), theme);
    setSidebarTextColor(m_cutNote, ThemeColor{ThemeColorRole::text3, 1}, theme);
    m_worktreeLayout->addWidget(m_cutNote);
    m_detachedHead = orangeNote(theme, m_worktreeBlock);
    m_detachedHead->setObjectName(QStringLiteral("detachedHead"));
    m_worktreeLayout->addWidget(m_detachedHead);
    m_alsoCheckedOut = orangeNote(theme, m_worktreeBlock);
    m_alsoCheckedOut->setObjectName(QStringLiteral("alsoCheckedOut"));
    m_worktreeLayout->addWidget(m_alsoCheckedOut);

    SidebarStore &store = root.store();
    // The callback only records the height in the store, whose observed height fields lead back to
    // refresh. It holds the store by reference, so the store must outlive the list, while the key
    // is a copy.
    m_list = new ResizableSidebarModuleContent(
        ResizableModuleBodyMetrics{}, m_rowsContainer,
        [&store, heightKey](double height) { store.setModuleHeight(height, heightKey); }, m_worktreeBlock, theme, this);
    m_list->setObjectName(QStringLiteral("gitStatusList"));
    m_layout->addWidget(m_list);

    m_observation = new ViewObservation(this, [this] { refresh(); });
    m_observation
        ->store(store, gitStatusFields({SidebarStoreField::TmuxGitStatusEntries, SidebarStoreField::TmuxGitDiffStats,
                                        SidebarStoreField::TmuxGitBranch, SidebarStoreField::TmuxGitWorktreeSnapshot,
                                        SidebarStoreField::TmuxGitRootPath, SidebarStoreField::ModuleHeightsByID,
                                        SidebarStoreField::UserAdjustedModuleHeightIDs}))
        .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::GitStatusShowAll})
        .theme(theme)
        // The list's greatest height follows the panels' screen.
        .signal(&root.panelController(), &SidebarPanelController::windowPlacementChanged)
        .signal(&root.panelController(), &SidebarPanelController::sidebarEdgeChanged);
    // The first refresh touches the blocks made above, so it must come after them; m_menus can
    // still follow, as it is used only when a menu opens.
    m_observation->refreshNow();

    // Rows are reused for other files, so a row's menu follows the file, not the widget.
    m_menus = new RowContextMenus(*this);
    // These are the fields that can take a row away while its menu is open: the entries, the
    // worktrees and the show-all flag.
    m_menus->changes()
        .store(store,
               gitStatusFields({SidebarStoreField::TmuxGitStatusEntries, SidebarStoreField::TmuxGitWorktreeSnapshot}))
        .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::GitStatusShowAll});
}

// The pool may hold more widgets than there are files: with 5 rows made and 3 files in the model,
// the first 3 are returned and the 2 hidden ones left out.
QList<GitStatusFileRow *> GitStatusBody::fileRows() const
{
    return m_rows.mid(0, m_model.rows.size());
}

QList<GitStatusMenuItem> GitStatusBody::fileMenuItems(const GitStatusEntry &entry) const
{
    return gitStatusFileMenu(entry, m_gitRoot);
}

void GitStatusBody::refresh()
{
    // The old model is kept so that refreshWorktreeBlock can tell whether the worktrees changed.
    const GitStatusModel previous = std::exchange(m_model, gitStatusModel(gitStatusInputs(m_root)));
    // Taken together with the model, since the menus and diffs of the drawn rows are made with
    // this root.
    m_gitRoot = m_root.store().tmuxProject().tmuxGitRootPath;

    // While project data is awaited the label stays hidden, so that missing data is not reported
    // as a clean tree.
    m_clean->setVisible(m_model.clean && !m_model.awaitingProjectData);
    m_summary->setVisible(!m_model.clean && m_model.summary);
    m_filterRow->setVisible(!m_model.clean);
    m_untrackedHidden->setText(m_model.untrackedHidden.value_or(QString()));
    m_untrackedHidden->setVisible(m_model.untrackedHidden.has_value());
    // Untracked files alone, hidden, leave only the filter row to show them.
    m_list->setVisible(!m_model.clean && !m_model.rows.isEmpty());
    // The filter row and the list are hidden by now, so what is inside them may keep its old state
    // until a model that is not clean arrives.
    if (m_model.clean)
        return;

    if (m_model.summary) {
        const auto &[files, additions, deletions] = *m_model.summary;
        m_summary->setRuns({{files, {ThemeColorRole::text2}},
                            {QStringLiteral(" · "), {ThemeColorRole::text3}},
                            {additions, {ThemeColorRole::green}},
                            {QStringLiteral(" / "), {ThemeColorRole::text3}},
                            {deletions, {ThemeColorRole::red}}});
    }
    refreshFilterRow();
    refreshRows();

    const SidebarStore &store = m_root.store();
    const std::optional<double> stored = store.moduleHeight(m_heightKey);
    const GitStatusBodyHeights heights =
        gitStatusBodyHeights(m_model.rows.size(), maxGitStatusHeight(m_root.usableScreenHeight()), stored);
    ResizableModuleContentOptions options;
    options.defaultHeight = heights.defaultHeight;
    options.minHeight = GitStatusBodyHeights::minHeight;
    options.maxHeight = heights.maxHeight;
    options.showsIndicators = false;
    options.usesScrollContainer = true;
    // A stored height never makes the list smaller than its rows want.
    options.enforceDefaultMinimumHeight = true;
    options.contentHeightBuffer = contentHeightBuffer;
    m_list->setMetrics(resizableModuleBodyMetrics(options, stored));

    refreshWorktreeBlock(previous);
}

void GitStatusBody::refreshFilterRow()
{
    const ThemeManager &theme = m_root.theme();
    // "Changed" and "All" are two headings; only the count changes in place.
    if (!m_filterTitle || m_filterTitleText != m_model.filterTitle) {
        // Deleting the old title also takes it out of the layout, so the new one can go in at
        // index 0, before the stretch.
        delete m_filterTitle;
        m_filterTitle = new ModuleSubheading(m_model.filterTitle, 0, theme, m_filterRow);
        m_filterTitle->setObjectName(QStringLiteral("gitStatusFilter"));
        m_filterTitleText = m_model.filterTitle;
        m_filterLayout->insertWidget(0, m_filterTitle);
    }
    m_filterTitle->setCountText(m_model.filterCount);

    // Without a toggle text the pill is hidden but kept, ready for a later model that has one.
    if (!m_model.filterToggle) {
        if (m_filterToggle)
            m_filterToggle->hide();
        return;
    }
    if (!m_filterToggle) {
        m_filterToggle = new ModuleActionPill(*m_model.filterToggle, [this] {
            // The flag is negated as it stands at the click, so one pill serves both directions
            // and only its text has to change.
            m_root.set<SidebarRootField::GitStatusShowAll>(!m_root.values().gitStatusShowAll);
        }, theme, m_filterRow);
        m_filterToggle->setObjectName(QStringLiteral("gitStatusUntrackedToggle"));
        m_filterLayout->addWidget(m_filterToggle, 0, Qt::AlignVCenter);
    }
    if (m_filterToggle->text() != *m_model.filterToggle) {
        m_filterToggle->setText(*m_model.filterToggle);
        m_filterToggle->setAccessibleName(*m_model.filterToggle);
        // Another text may need another width; this makes the layout ask for the size again.
        m_filterToggle->updateGeometry();
    }
    m_filterToggle->show();
}

bool GitStatusBody::event(QEvent *event)
{
    // The environment is not among the observed sources, so its change is turned into a scheduled
    // refresh, where the row fonts are worked out again. The event still goes on to QWidget.
    if (event->type() == SidebarEnvironment::changeEventType())
        m_observation->schedule();
    return QWidget::event(event);
}

void GitStatusBody::refreshRows()
{
    // The sum is cut to whole pixels: a line spacing of 1.5 gives 3.5 and so 3.
    m_rowsLayout->setSpacing(int(m_root.theme().settings().lineSpacing + 2));
    // Worked out once for all rows: the environment is the card's.
    const GitStatusFileRowFonts fonts = GitStatusFileRowFonts::in(this, m_root.theme());
    const qsizetype count = m_model.rows.size();
    // The pool grows and never shrinks. Going from 5 files to 3 hides the last two widgets, and
    // going on to 6 shows them again and makes one more, so each widget is connected once.
    while (m_rows.size() < count) {
        auto *row = new GitStatusFileRow(m_root.theme(), m_rowsContainer);
        // Rows are reused for other files: they ask by their place, not by a file.
        connect(row, &QAbstractButton::clicked, this, [this, row] { openDiff(row->row().entry); });
        connect(row, &GitStatusFileRow::menuRequested, this, [this, row](const QPoint &at) {
            // The name is copied as the menu opens, because the row may stand for another file
            // while the menu is still up; the check then looks for that name anywhere in the new
            // model.
            const QString fileName = row->row().entry.fileName;
            showMenu(fileMenuItems(row->row().entry), at, [fileName](const GitStatusModel &model) {
                return std::any_of(model.rows.cbegin(), model.rows.cend(), [&](const GitStatusFileRowModel &shown) {
                    return shown.entry.fileName == fileName;
                });
            });
        });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        GitStatusFileRow *row = m_rows[index];
        if (index < count) {
            row->setFonts(fonts);
            row->setRow(m_model.rows[index]);
            row->show();
        } else {
            row->hide();
        }
    }
}

void GitStatusBody::refreshWorktreeBlock(const GitStatusModel &previous)
{
    m_worktreeLayout->setSpacing(int(m_root.theme().settings().lineSpacing + 2));
    m_cutNote->setVisible(m_model.cutNote.has_value());
    m_detachedHead->setText(m_model.detachedHead.value_or(QString()));
    m_detachedHead->setVisible(m_model.detachedHead.has_value());
    m_alsoCheckedOut->setText(m_model.alsoCheckedOut.value_or(QString()));
    m_alsoCheckedOut->setVisible(m_model.alsoCheckedOut.has_value());

    if (!m_model.showsWorktreeList) {
        // The member is set to null along with the deletion, so a list that comes back later is
        // built anew.
        delete std::exchange(m_worktreeList, nullptr);
        return;
    }
    // An unchanged list keeps its heading widget; otherwise heading and rows are replaced
    // together, as the count and the row builder are both given at construction.
    if (m_worktreeList && previous.worktrees == m_model.worktrees)
        return;
    delete m_worktreeList;
    // The builder gets its own copy, so its rows agree with the heading's count even if it runs
    // after m_model has been replaced.
    const QList<GitWorktreeRowModel> worktrees = m_model.worktrees;
    m_worktreeList = new CollapsibleSubheading(m_root, QStringLiteral("Worktrees"), worktreesKey, worktrees.size(),
                                               [this, worktrees]() -> QWidget * {
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("worktreeList"));
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 4);
        rows->setSpacing(4);
        for (const GitWorktreeRowModel &worktree : worktrees) {
            auto *row = new GitWorktreeRow(worktree, m_root.theme(), list);
            // The entry is copied into the handler because the loop variable refers to the
            // builder's list, while the row can ask for its menu at a later time.
            connect(row, &GitWorktreeRow::menuRequested, this, [this, entry = worktree.entry](const QPoint &at) {
                showMenu(gitWorktreeMenu(entry), at, [path = entry.path](const GitStatusModel &model) {
                    // Being in the model is not enough: the worktree must be listed and the list
                    // itself shown, or the menu has lost its row.
                    return model.showsWorktreeList
                        && std::any_of(model.worktrees.cbegin(), model.worktrees.cend(),
                                       [&](const GitWorktreeRowModel &shown) { return shown.entry.path == path; });
                });
            });
            rows->addWidget(row);
        }
        return list;
    }, m_worktreeBlock);
    m_worktreeLayout->addWidget(m_worktreeList);
}

void GitStatusBody::openDiff(const GitStatusEntry &entry)
{
    // The service may be unset, and calling an empty std::function throws; a click then does
    // nothing.
    if (m_services.showInViewer)
        m_services.showInViewer(ViewerContent::gitFileDiff(entry, m_gitRoot));
}

void GitStatusBody::showMenu(const QList<GitStatusMenuItem> &items, const QPoint &globalPosition,
                             std::function<bool(const GitStatusModel &)> stillShown)
{
    // With nothing to offer no menu opens. Past this point m_services.actions must be set, as it
    // is dereferenced.
    if (items.isEmpty())
        return;
    DesktopActions &actions = *m_services.actions;
    // The row's identity is its project and path: the same file of another project is
    // another row. Asked from the store, so it holds before this body has redrawn.
    const SidebarRootState &root = m_root;
    // The focus check is made here, at opening, and asked first on each call, so no model is
    // derived once the project is out of focus. The lambda keeps the row's test by value and the
    // root state by reference.
    auto rowShown = [&root, inFocus = root.whileProjectInFocus(), stillShown = std::move(stillShown)] {
        return inFocus() && stillShown(gitStatusModel(gitStatusInputs(root)));
    };
    // The filling lambda borrows items and actions from this call and so may run only before it
    // returns, whereas rowShown is moved in to be asked while the menu is open.
    m_menus->show(globalPosition, std::move(rowShown), [&](QMenu &menu) {
        menu.setObjectName(QStringLiteral("gitStatusMenu"));
        fillGitStatusMenu(menu, items, actions, m_openFailure);
    });
}

} // namespace qm
