/*
 * Draws a project's listening ports as a two-column grid and its development processes as rows
 * below. One function turns the store's data and the port filter into a model, and both the
 * subtitle and the body take what they show from it. The body builds its fixed widgets once, then
 * at each refresh sizes two pools of text lines to the model and fills them. The pill changes only
 * the filter flag in the root state; the observed change of that flag brings the redraw.
 */
#include "ui/modules/project/processes_and_ports_module.h"

#include "store/sidebar_store.h"
#include "store/tmux_project_state.h"
#include "ui/kit/module_action_pill.h"
#include "ui/kit/module_subheading.h"
#include "ui/kit/sidebar_empty_text.h"
#include "ui/kit/sidebar_section.h"
#include "ui/kit/text_run_line.h"
#include "ui/kit/view_observation.h"
#include "ui/kit/widget_row_pool.h"
#include "ui/modules/project/project_probe_card_models.h"
#include "ui/modules/project_data_fields.h"
#include "ui/sidebar/sidebar_root_state.h"
#include "ui/theme/theme_manager.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// Shared by the subtitle and the body so that both follow the same data. The owner fields are
// included because a change of project can make the lists stale without altering them.
SidebarStoreFields portFields()
{
    return withProjectDataOwner({SidebarStoreField::TmuxListeningPorts, SidebarStoreField::TmuxDevProcesses},
                                SidebarStoreField::TmuxProcessesProjectPath);
}

ProcessesAndPortsModel portsModel(const SidebarRootState &root)
{
    // Another project's ports and processes never show under the current header.
    if (root.store().processesReadiness() != ProjectDataReadiness::ready) {
        // Marked as awaiting rather than left merely empty, so that the body can tell "not known
        // yet" from "nothing is running" and hold back the empty text.
        ProcessesAndPortsModel awaiting;
        awaiting.awaitingProjectData = true;
        return awaiting;
    }
    const TmuxProjectState &project = root.store().tmuxProject();
    return processesAndPortsModel(project.tmuxListeningPorts, project.tmuxDevProcesses, root.values().showAllPorts);
}

// Holds the two sections and their pools. Nothing is drawn from the store directly: refresh()
// builds a fresh model each time and sets every widget from it.
class ProcessesAndPortsBody : public QWidget {
public:
    explicit ProcessesAndPortsBody(SidebarRootState &root) : m_root(root)
    {
        setObjectName(QStringLiteral("processesAndPortsBody"));
        const ThemeManager &theme = root.theme();
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        m_empty = makeSidebarEmptyText(noPortsOrProcessesText, theme, this);
        layout->addWidget(m_empty);

        m_portsHeader = new QWidget(this);
        m_portsHeader->setObjectName(QStringLiteral("portsHeader"));
        auto *header = new QHBoxLayout(m_portsHeader);
        header->setContentsMargins(0, 0, 0, 0);
        header->setSpacing(6);
        m_portsHeading = new ModuleSubheading(QStringLiteral("Ports"), 0, theme, m_portsHeader);
        m_portsHeading->setObjectName(QStringLiteral("portsHeading"));
        header->addWidget(m_portsHeading);
        header->addStretch(1);
        // The title is a first value that refresh() replaces with the model's. A click flips the
        // flag as it stands at that moment and leaves the pill's own text to the refresh that
        // follows.
        m_pill = new ModuleActionPill(QStringLiteral("Show all"), [this] {
            m_root.set<SidebarRootField::ShowAllPorts>(!m_root.values().showAllPorts);
        }, theme, m_portsHeader);
        m_pill->setObjectName(QStringLiteral("showAllPortsToggle"));
        header->addWidget(m_pill, 0, Qt::AlignVCenter);
        layout->addWidget(m_portsHeader);

        m_portsGrid = new QWidget(this);
        m_portsGrid->setObjectName(QStringLiteral("portsGrid"));
        auto *grid = new QGridLayout(m_portsGrid);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(2);
        // Equal stretch shares spare width evenly between the columns.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        // The pool is given one function that makes a cell and one that places it. It is filled in
        // here, not in an initializer, because the functions need the grid and its widget to
        // exist.
        m_portCells.emplace(
            [this](qsizetype) {
                auto *cell = new TextRunLine(m_root.theme(), m_portsGrid);
                cell->setObjectName(QStringLiteral("portCell"));
                cell->setAlignment(TextRunLine::Alignment::centre);
                return cell;
            },
            [grid](TextRunLine *cell, qsizetype index) {
                // Fills the grid row by row: index 4 goes to row 2, column 0, and index 5 to row
                // 2, column 1.
                grid->addWidget(cell, int(index / 2), int(index % 2), Qt::AlignLeft);
            });
        layout->addWidget(m_portsGrid);

        m_processesHeading = new ModuleSubheading(QStringLiteral("Processes"), 0, theme, this);
        m_processesHeading->setObjectName(QStringLiteral("processesHeading"));
        layout->addWidget(m_processesHeading);
        m_processes = new QWidget(this);
        m_processes->setObjectName(QStringLiteral("processRows"));
        m_processesLayout = new QVBoxLayout(m_processes);
        m_processesLayout->setContentsMargins(0, 0, 0, 0);
        m_processRows.emplace(
            [this](qsizetype) {
                auto *row = new TextRunLine(m_root.theme(), m_processes);
                row->setObjectName(QStringLiteral("processRow"));
                row->setSpacing(6);
                row->setAlignment(TextRunLine::Alignment::centre);
                return row;
            },
            [this](TextRunLine *row, qsizetype) { m_processesLayout->addWidget(row); });
        layout->addWidget(m_processes);

        // Has to come after both pools are set, since refreshNow() runs refresh() at once and that
        // dereferences them.
        auto *observation = new ViewObservation(this, [this] { refresh(); });
        observation->store(root.store(), portFields())
            .fields(&root, &SidebarRootState::changed, SidebarRootFields{SidebarRootField::ShowAllPorts})
            .theme(theme);
        observation->refreshNow();
    }

private:
    void refresh()
    {
        const ProcessesAndPortsModel model = portsModel(m_root);
        // While data is awaited the empty text stays hidden too; it appears only once the
        // project's data is ready and holds neither ports nor processes.
        m_empty->setVisible(model.isEmpty() && !model.awaitingProjectData);
        // The header and grid follow the model's own flag instead of the number of cells, whereas
        // the process section goes by whether its list is empty.
        m_portsHeader->setVisible(model.showsPorts);
        m_portsGrid->setVisible(model.showsPorts);
        m_processesHeading->setVisible(!model.processes.isEmpty());
        m_processes->setVisible(!model.processes.isEmpty());

        m_portsHeading->setCount(model.ports.size());
        // Refreshes also come from new port and process data, when the title is often the same.
        // Only a new title needs a new accessible name and a layout pass for its different width.
        if (m_pill->text() != model.pillTitle) {
            m_pill->setText(model.pillTitle);
            m_pill->setAccessibleName(model.pillTitle);
            m_pill->updateGeometry();
        }
        // One cell is asked for per port, so index i means the same port in both lists. All runs
        // are set again because a cell may have shown another port before.
        const QList<TextRunLine *> &cells = m_portCells->resize(model.ports.size());
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const PortCellModel &port = model.ports[i];
            // The number keeps its natural width and the process name is the part that may be cut,
            // so the port stays readable in a narrow column.
            cells[i]->setRuns({TextRun::natural(port.port, SidebarFontStyle::mono(10, QFont::Medium), port.portColor),
                               TextRun::cut(port.processName, SidebarFontStyle::mono(9), port.nameColor)});
        }

        m_processesHeading->setCount(model.processes.size());
        // The 2 is added before the fraction is dropped: a line spacing of 3.5 gives 5.
        m_processesLayout->setSpacing(int(m_root.theme().settings().lineSpacing + 2));
        const QList<TextRunLine *> &rows = m_processRows->resize(model.processes.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const ProcessRowModel &process = model.processes[i];
            // The command line is cut in the middle, which keeps both its start and its last
            // arguments in view. Name, CPU and memory keep their natural width, so a long command
            // line does not squeeze them out.
            rows[i]->setRuns(
                {TextRun::natural(process.processName, SidebarFontStyle::mono(10, QFont::Medium), process.nameColor),
                 TextRun::cut(process.commandLine, SidebarFontStyle::mono(9), {ThemeColorRole::text3, 0.6},
                              Qt::ElideMiddle),
                 TextRun::gap(),
                 TextRun::natural(process.cpu, SidebarFontStyle::mono(9), process.cpuColor),
                 TextRun::natural(process.memory, SidebarFontStyle::mono(9), {ThemeColorRole::text3, 0.5})});
        }
    }

    SidebarRootState &m_root;
    QLabel *m_empty;
    QWidget *m_portsHeader;
    ModuleSubheading *m_portsHeading;
    ModuleActionPill *m_pill;
    QWidget *m_portsGrid;
    // Optional only so that the constructor can fill it late; from then on refresh() relies on it
    // having a value. The same holds for the pool of process rows.
    std::optional<WidgetRowPool<TextRunLine>> m_portCells;
    ModuleSubheading *m_processesHeading;
    QWidget *m_processes;
    QVBoxLayout *m_processesLayout;
    std::optional<WidgetRowPool<TextRunLine>> m_processRows;
};

} // namespace

// The port filter is not observed here, as the subtitle counts every port and process whether or
// not the grid shows them all.
ProcessesAndPortsModuleView::ProcessesAndPortsModuleView(const SidebarModuleContext &context)
    : SidebarModuleView(context)
{
    auto *observation = new ViewObservation(this, [this] { card().setSubtitle(portsModel(root()).subtitle); });
    observation->store(store(), portFields());
    observation->refreshNow();
}

// The body gets the root state by reference, which therefore has to outlive it.
QWidget *ProcessesAndPortsModuleView::buildBody()
{
    return new ProcessesAndPortsBody(root());
}

} // namespace qm
