/*
 * Shows one project's figures, location and activity lists, and updates them in place when a new
 * model arrives. A model is stored first, then pushed into the widgets that exist at that moment;
 * the contents of collapsible groups are made by builder callbacks, which read the stored data
 * when they run. A group of entries gains its heading with its first entry and loses it with its
 * last. Pointers to built contents are guarded, so an update passes over those that are gone.
 */
#include "ui/modules/git_activity/global_project_detail.h"

#include "ui/kit/info_row.h"
#include "ui/kit/sidebar_fonts.h"
#include "ui/kit/single_line_label.h"
#include "ui/sidebar/collapsible_subheading.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QVBoxLayout>

namespace qm {

// The keys identify the collapse state of the groups, and they are the same for every project. The
// entry groups also derive their list's object name from them, for example
// "globalGit.project.commits.list".
const QString GlobalProjectDetail::todayKey = QStringLiteral("globalGit.project.today");
const QString GlobalProjectDetail::recentFocusesKey = QStringLiteral("globalGit.project.recentFocuses");
const QString GlobalProjectDetail::commitsKey = QStringLiteral("globalGit.project.commits");
const QString GlobalProjectDetail::fileChangesKey = QStringLiteral("globalGit.project.fileChanges");

namespace {

// The order must match the values array in refreshToday(), and the number of titles must match the
// size of m_todayRows, as all three are joined by index.
const QStringList todayTitles{QStringLiteral("Focus"), QStringLiteral("Last"), QStringLiteral("Live"),
                              QStringLiteral("Git")};

SingleLineLabel *placeLine(const ThemeManager &theme, QWidget *parent)
{
    auto *label = new SingleLineLabel(parent);
    // Cutting in the middle keeps both the start and the end of a long path or repository name
    // readable.
    label->setElideMode(Qt::ElideMiddle);
    setSidebarFont(label, SidebarFontStyle::mono(9), theme);
    setSidebarTextColor(label, ThemeColor{ThemeColorRole::text3, 1}, theme);
    return label;
}

} // namespace

GlobalProjectDetail::GlobalProjectDetail(SidebarRootState &root, QWidget *parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("globalProjectDetail"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);

    // The builder records each row in m_todayRows and fills it from m_model at the end, so rows
    // built after a model arrived do not stay blank. refreshToday() touches nothing but those two
    // members, so it does not depend on the labels created further down.
    m_today = new CollapsibleSubheading(root, QStringLiteral("Today"), todayKey, 4, [this]() -> QWidget * {
        auto *rows = new QWidget;
        rows->setObjectName(QStringLiteral("globalProjectToday"));
        auto *layout = new QVBoxLayout(rows);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        for (qsizetype index = 0; index < todayTitles.size(); ++index) {
            auto *row = new InfoRow(todayTitles[index], QString(), std::nullopt, m_root.theme(), rows);
            m_todayRows[size_t(index)] = row;
            layout->addWidget(row);
        }
        refreshToday();
        return rows;
    }, this);
    m_layout->addWidget(m_today);

    auto *place = new QWidget(this);
    place->setObjectName(QStringLiteral("globalProjectPlace"));
    // The path, the repository and later the Recent Focuses heading share this layout, which sets
    // them 3 apart instead of the 6 between the main groups.
    m_placeLayout = new QVBoxLayout(place);
    m_placeLayout->setContentsMargins(0, 0, 0, 0);
    m_placeLayout->setSpacing(3);
    m_path = placeLine(root.theme(), place);
    m_path->setObjectName(QStringLiteral("globalProjectPath"));
    m_placeLayout->addWidget(m_path);
    m_repo = placeLine(root.theme(), place);
    m_repo->setObjectName(QStringLiteral("globalProjectRepo"));
    m_placeLayout->addWidget(m_repo);
    m_layout->addWidget(place);
}

void GlobalProjectDetail::refreshToday()
{
    const QString values[] = {m_model.focusValue, m_model.lastValue, m_model.liveValue, m_model.gitValue};
    for (size_t index = 0; index < m_todayRows.size(); ++index) {
        // Rows are null until the builder has run and again once they are destroyed. Comparing
        // first leaves unchanged rows untouched.
        if (m_todayRows[index] && m_todayRows[index]->value() != values[index])
            m_todayRows[index]->setValue(values[index]);
    }
}

void GlobalProjectDetail::setModel(const GlobalProjectDetailModel &model)
{
    // The check on the path label lets the first call through even if its model equals the default
    // one, since nothing has been shown yet. A model with an empty path is therefore applied again
    // on each call.
    if (model == m_model && !m_path->text().isEmpty())
        return;
    m_model = model;
    refreshToday();
    m_path->setText(model.path);
    m_repo->setText(model.githubRepo.value_or(QString()));
    m_repo->setVisible(model.githubRepo.has_value());

    QList<GlobalActivityEntryList::Entry> focuses;
    // Entries are filled by position, and an empty string marks a part the kind does not have:
    // focuses have no status, commits neither time nor status, file changes no time.
    for (const GlobalProjectDetailModel::Focus &focus : model.focuses)
        focuses.append({focus.id, focus.label, focus.time, focus.rollup, QString()});
    QList<GlobalActivityEntryList::Entry> commits;
    for (const GlobalProjectDetailModel::Commit &commit : model.commits)
        commits.append({commit.id, commit.subject, QString(), commit.meta, QString()});
    QList<GlobalActivityEntryList::Entry> files;
    for (const GlobalProjectDetailModel::FileChange &file : model.fileChanges)
        files.append({file.id, file.name, QString(), file.note, file.status});

    syncGroup(m_focuses, m_placeLayout, QStringLiteral("Recent Focuses"), recentFocusesKey,
              GlobalActivityEntryList::Kind::recentFocuses, focuses);
    syncGroup(m_commits, m_layout, QStringLiteral("Commits"), commitsKey, GlobalActivityEntryList::Kind::commits,
              commits);
    syncGroup(m_fileChanges, m_layout, QStringLiteral("File Changes"), fileChangesKey,
              GlobalActivityEntryList::Kind::fileChanges, files);
}

void GlobalProjectDetail::syncGroup(Group &group, QVBoxLayout *layout, const QString &title, const QString &key,
                                    GlobalActivityEntryList::Kind kind,
                                    const QList<GlobalActivityEntryList::Entry> &entries)
{
    // Stored before the heading is created, because the builder reads group.entries and not the
    // argument. While the list does not exist, this copy is what it will later be built from.
    group.entries = entries;
    if (entries.isEmpty()) {
        // The member is null before the heading is destroyed, so the public accessors never hand
        // out a dead pointer.
        delete std::exchange(group.heading, nullptr);
        return;
    }
    if (!group.heading) {
        // The builder captures the group by reference. That holds because the groups are members
        // of this widget and the heading is created under one of its own child widgets or itself.
        group.heading = new CollapsibleSubheading(m_root, title, key, entries.size(), [this, &group, kind, key]() -> QWidget * {
            auto *list = new GlobalActivityEntryList(kind, m_root.theme());
            list->setObjectName(key + QStringLiteral(".list"));
            list->setEntries(group.entries);
            group.list = list;
            return list;
        }, layout->parentWidget());
        // The groups keep their order whichever appears first: Commits before File Changes.
        const int index = (&group == &m_commits && m_fileChanges.heading) ? layout->indexOf(m_fileChanges.heading)
                                                                            : layout->count();
        // With Today at 0, the place block at 1 and File Changes at 2, a late Commits heading goes
        // in at 2 and pushes File Changes to 3. Other headings are appended.
        layout->insertWidget(index, group.heading);
    }
    group.heading->setCount(entries.size());
    if (group.list)
        group.list->setEntries(entries);
}

void GlobalProjectDetail::contextMenuEvent(QContextMenuEvent *event)
{
    // An ignored context menu event would travel on to the parent widgets; accepting it ends it
    // here.
    event->accept();
}

} // namespace qm
