/*
 * Turns the store's dependency list into one line of text runs per entry, and withholds it until
 * the git data is ready. One readiness test steers the model, the body and the subtitle, so they
 * can't disagree on whether the list may be shown. Body and subtitle observe the same set of store
 * fields; the body adds the theme for its spacing. On each change the body rebuilds the model,
 * resizes its pool of rows and rewrites them.
 */
#include "ui/modules/project/dependencies_module.h"

#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/scrollable_if_needed.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/text_run_line.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/widget_row_pool.h"
#include "ui/modules/project/project_probe_card_models.h"
#include "ui/modules/project_data_fields.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// While the list belongs to another project than the current one the card shows
// nothing: neither that project's list nor the claim that there is none.
bool awaitsDependencies(const SidebarStore &store)
{
    // Any state other than ready counts as waiting, including one added to the enum later.
    return store.gitDataReadiness() != ProjectDataReadiness::ready;
}

DependenciesCardModel dependenciesModel(const SidebarStore &store)
{
    // The model of an empty list keeps another project's entries out of the rows. It looks the
    // same as that of a project without dependencies, so callers that must tell the two apart ask
    // awaitsDependencies() as well.
    if (awaitsDependencies(store))
        return dependenciesCardModel({});
    return dependenciesCardModel(store.tmuxProject().tmuxDependencies);
}

SidebarStoreFields dependenciesFields()
{
    // The project path is observed along with the list because readiness can change while the list
    // stays equal. With the list alone, a waiting card could stay blank.
    return withProjectDataOwner({SidebarStoreField::TmuxDependencies}, SidebarStoreField::TmuxGitDataProjectPath);
}

QList<TextRun> dependencyRuns(const DependencyEntry &entry)
{
    // Ecosystem and name are natural runs. Only the version is a cut run, elided in the middle so
    // that both its ends stay readable.
    QList<TextRun> runs{
        TextRun::natural(entry.ecosystem, SidebarFontStyle::mono(9, QFont::DemiBold), {ThemeColorRole::text2, 1})
            .withBadge({ThemeColor{ThemeColorRole::surface, 0.8}, 4, 1, 4}),
        TextRun::natural(entry.name, SidebarFontStyle::mono(11), {ThemeColorRole::text1, 0.85})};
    // Without a version the line ends at the name, instead of carrying an empty third run.
    if (!entry.version.isEmpty())
        runs.append(TextRun::cut(entry.version, SidebarFontStyle::mono(10), {ThemeColorRole::text3, 1}, Qt::ElideMiddle));
    return runs;
}

class DependenciesBody : public QWidget {
public:
    explicit DependenciesBody(SidebarRootState &root) : m_root(root)
    {
        setObjectName(QStringLiteral("dependenciesBody"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_empty = makeSidebarEmptyText(noDependenciesText, root.theme(), this);
        layout->addWidget(m_empty);

        auto *rows = new QWidget;
        rows->setObjectName(QStringLiteral("dependencyRows"));
        m_rowsLayout = new QVBoxLayout(rows);
        m_rowsLayout->setContentsMargins(0, 0, 0, 0);
        m_rowsLayout->setAlignment(Qt::AlignTop);
        // The pool is filled in here because its callbacks capture the rows container, which must
        // exist first. New rows are children of that container and are appended to its layout in
        // index order.
        m_rows.emplace(
            [this, rows](qsizetype) {
                auto *row = new TextRunLine(m_root.theme(), rows);
                row->setObjectName(QStringLiteral("dependencyRow"));
                row->setSpacing(6);
                return row;
            },
            [this](TextRunLine *row, qsizetype) { m_rowsLayout->addWidget(row); });
        m_list = new ScrollableIfNeeded(0, probeListScrollThreshold, probeListMaxHeight, rows, this);
        layout->addWidget(m_list);

        auto *observation = new ViewObservation(this, [this] { refresh(); });
        observation->store(root.store(), dependenciesFields()).theme(root.theme());
        observation->refreshNow();
    }

private:
    void refresh()
    {
        const DependenciesCardModel model = dependenciesModel(m_root.store());
        // There are three outcomes: entries show the list, an empty list that is ready shows the
        // text, and a waiting card shows neither.
        m_empty->setVisible(model.entries.isEmpty() && !awaitsDependencies(m_root.store()));
        m_list->setVisible(!model.entries.isEmpty());
        // The sum is cut to a whole number: a line spacing of 4.5 gives 7.
        m_rowsLayout->setSpacing(int(m_root.theme().settings().lineSpacing + 3));
        const QList<TextRunLine *> &rows = m_rows->resize(model.entries.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            rows[i]->setRuns(dependencyRuns(model.entries[i]));
        // The scroll threshold is a number of rows, so the list has to be told the new count after
        // each resize of the pool.
        m_list->setItemCount(int(model.entries.size()));
    }

    // Only a reference is kept, and each refresh reads store and theme through it, so the root
    // state has to outlive the body.
    SidebarRootState &m_root;
    QLabel *m_empty;
    QVBoxLayout *m_rowsLayout;
    std::optional<WidgetRowPool<TextRunLine>> m_rows;
    ScrollableIfNeeded *m_list;
};

} // namespace

DependenciesModuleView::DependenciesModuleView(const SidebarModuleContext &context) : SidebarModuleView(context)
{
    auto *observation = new ViewObservation(this, [this] {
        // While waiting the subtitle is removed altogether. The model's own subtitle would be
        // worded for an empty list and so make a claim about the project that isn't known yet.
        const bool awaiting = awaitsDependencies(store());
        card().setSubtitle(awaiting ? std::nullopt : std::optional(dependenciesModel(store()).subtitle));
    });
    observation->store(store(), dependenciesFields());
    observation->refreshNow();
}

QWidget *DependenciesModuleView::buildBody()
{
    return new DependenciesBody(root());
}

} // namespace qm
