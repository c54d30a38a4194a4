/*
 * Shows two lists from the store's project state, runtimes in a grid and environment entries in a
 * scrolling column, each with its own pool of text lines. A model built from both lists decides
 * what is visible and words the subtitle. The body's constructor sets up the widgets and pools
 * once; after that refresh() changes only visibility, spacing, counts and texts. The module view
 * observes the same two store fields on its own for the subtitle, while the body also follows the
 * theme.
 */
#include "ui/modules/project/environment_module.h"

#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/module_subheading.h"
#include "ui/kit/scrollable_if_needed.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_hairline.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/text_run_line.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/widget_row_pool.h"
#include "ui/modules/project/project_probe_card_models.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// Both observations share this set, so a field that environmentModel() starts to read must be
// added here, or neither the body nor the subtitle will follow it.
const SidebarStoreFields environmentFields{SidebarStoreField::TmuxRuntimes, SidebarStoreField::TmuxEnvironment};

EnvironmentCardModel environmentModel(const SidebarStore &store)
{
    return environmentCardModel(store.tmuxProject().tmuxRuntimes, store.tmuxProject().tmuxEnvironment);
}

class EnvironmentBody : public QWidget {
public:
    explicit EnvironmentBody(SidebarRootState &root) : m_root(root)
    {
        setObjectName(QStringLiteral("environmentBody"));
        const ThemeManager &theme = root.theme();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // A box layout skips hidden widgets together with their spacing, so the parts that
        // refresh() hides leave no gap of 6 behind.
        layout->setSpacing(6);

        m_empty = makeSidebarEmptyText(noEnvironmentText, theme, this);
        layout->addWidget(m_empty);

        // Heading and grid sit in one widget so that refresh() can hide the whole section with a
        // single call.
        m_runtimes = new QWidget(this);
        m_runtimes->setObjectName(QStringLiteral("environmentRuntimes"));
        auto *runtimesLayout = new QVBoxLayout(m_runtimes);
        runtimesLayout->setContentsMargins(0, 0, 0, 0);
        runtimesLayout->setSpacing(6);
        m_runtimesHeading = new ModuleSubheading(QStringLiteral("Runtimes"), 0, theme, m_runtimes);
        m_runtimesHeading->setObjectName(QStringLiteral("runtimesHeading"));
        runtimesLayout->addWidget(m_runtimesHeading);
        // The grid is created without a parent and gets one from addLayout() below. The pool's
        // placing callback keeps the plain pointer, which stays valid as long as the runtimes
        // widget does.
        auto *grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(3);
        // Equal stretch makes the two columns share spare width evenly, instead of following the
        // length of their texts.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        runtimesLayout->addLayout(grid);
        // Cells fill the grid from left to right, then down: index 0 goes to row 0, column 0;
        // index 3 to row 1, column 1; index 4 starts row 2. A cell's place depends on its index
        // alone, so it needn't move when the number of runtimes changes.
        m_runtimeCells.emplace(
            [this](qsizetype) {
                auto *cell = new TextRunLine(m_root.theme(), m_runtimes);
                cell->setObjectName(QStringLiteral("runtimeCell"));
                return cell;
            },
            [grid](TextRunLine *cell, qsizetype index) { grid->addWidget(cell, int(index / 2), int(index % 2)); });

        // The hairline with 2 of room above and below.
        m_hairline = new QWidget(this);
        m_hairline->setObjectName(QStringLiteral("environmentHairline"));
        // The margins belong to the wrapper and not to the line, so hiding the wrapper takes away
        // the room along with the line.
        auto *hairlineLayout = new QVBoxLayout(m_hairline);
        hairlineLayout->setContentsMargins(0, 2, 0, 2);
        hairlineLayout->addWidget(new SidebarHairline(theme, m_hairline));
        layout->addWidget(m_runtimes);
        layout->addWidget(m_hairline);

        auto *entries = new QWidget;
        entries->setObjectName(QStringLiteral("environmentEntries"));
        m_entriesLayout = new QVBoxLayout(entries);
        m_entriesLayout->setContentsMargins(0, 0, 0, 0);
        m_entriesLayout->setAlignment(Qt::AlignTop);
        // As with the cells, the callbacks need the container and layout made just above. The rows
        // are appended in index order, which refresh() relies on when it pairs row i with entry i.
        m_entryRows.emplace(
            [this, entries](qsizetype) {
                auto *row = new TextRunLine(m_root.theme(), entries);
                row->setObjectName(QStringLiteral("environmentEntry"));
                row->setSpacing(6);
                return row;
            },
            [this](TextRunLine *row, qsizetype) { m_entriesLayout->addWidget(row); });
        m_entriesList = new ScrollableIfNeeded(0, probeListScrollThreshold, probeListMaxHeight, entries, this);
        layout->addWidget(m_entriesList);

        // This comes last because refresh() dereferences both pools and each widget member set
        // above.
        auto *observation = new ViewObservation(this, [this] { refresh(); });
        observation->store(root.store(), environmentFields).theme(theme);
        observation->refreshNow();
    }

private:
    void refresh()
    {
        const EnvironmentCardModel model = environmentModel(m_root.store());
        // The model decides on the empty text and the hairline, since both depend on more than one
        // list. The two sections go by their own list alone.
        m_empty->setVisible(model.isEmpty());
        m_runtimes->setVisible(!model.runtimes.isEmpty());
        m_hairline->setVisible(model.showsHairline());
        m_entriesList->setVisible(!model.entries.isEmpty());

        // The heading was built with a count of 0 and gets the real one here.
        m_runtimesHeading->setCount(model.runtimes.size());
        const QList<TextRunLine *> &cells = m_runtimeCells->resize(model.runtimes.size());
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const RuntimeEntry &runtime = model.runtimes[i];
            // The name keeps its natural width and the version is the run that gives way. It uses
            // the default elide mode of cut(), unlike the entry values below.
            cells[i]->setRuns({TextRun::natural(runtime.name, SidebarFontStyle::mono(10, QFont::Medium),
                                                {ThemeColorRole::green, 0.85}),
                               TextRun::cut(runtime.version, SidebarFontStyle::mono(10), {ThemeColorRole::text3, 1})});
        }

        // Only the entries follow the theme's line spacing; the runtime grid keeps its fixed 3.
        // The cast drops the fraction, so a line spacing of 1.5 gives 4.
        m_entriesLayout->setSpacing(int(m_root.theme().settings().lineSpacing + 3));
        const QList<TextRunLine *> &rows = m_entryRows->resize(model.entries.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const EnvironmentEntry &entry = model.entries[i];
            // Values are elided in the middle, so a long path still shows how it starts and ends.
            rows[i]->setRuns({TextRun::natural(entry.key, SidebarFontStyle::mono(10, QFont::Medium),
                                               {ThemeColorRole::green, 0.8}),
                              TextRun::cut(entry.value, SidebarFontStyle::mono(10), {ThemeColorRole::text3, 1},
                                           Qt::ElideMiddle)});
        }
        // The count drives the scroll threshold, which is measured in rows, and must therefore
        // follow the pool's size.
        m_entriesList->setItemCount(int(model.entries.size()));
    }

    // A reference, read on each refresh, so the root state must live longer than the body.
    SidebarRootState &m_root;
    QLabel *m_empty;
    QWidget *m_runtimes;
    ModuleSubheading *m_runtimesHeading;
    std::optional<WidgetRowPool<TextRunLine>> m_runtimeCells;
    QWidget *m_hairline;
    QVBoxLayout *m_entriesLayout;
    std::optional<WidgetRowPool<TextRunLine>> m_entryRows;
    ScrollableIfNeeded *m_entriesList;
};

} // namespace

EnvironmentModuleView::EnvironmentModuleView(const SidebarModuleContext &context) : SidebarModuleView(context)
{
    // The subtitle is plain text built from the store, so no theme is observed here.
    auto *observation =
        new ViewObservation(this, [this] { card().setSubtitle(environmentModel(store()).subtitle); });
    observation->store(store(), environmentFields);
    observation->refreshNow();
}

QWidget *EnvironmentModuleView::buildBody()
{
    return new EnvironmentBody(root());
}

} // namespace qm
