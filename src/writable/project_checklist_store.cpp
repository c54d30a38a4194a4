/*
 * Holds a checklist per standardised project path and publishes a copy of the current project's
 * list. Adding, toggling and deleting work on a copy of that list and pass it to store(), which
 * compares it with the map, signals a difference, republishes and saves in that order. Loading
 * changes the map without publishing, so a sync must come after it. Switching project or leaving
 * demo mode also shows up only at the next sync.
 */
#include "writable/project_checklist_store.h"

#include "base/quillmarsh_storage_paths.h"
#include "base/standardized_path.h"
#include "models/sidebar_demo_mode.h"
#include "writable/writable_files.h"

namespace qm {

QString ProjectChecklistStore::defaultProjectChecklistConfigPath()
{
    return quillmarshHomeDirectoryPath() + QStringLiteral("/project-checklist.json");
}

// The default provider reports no project, so until a real one is set edits are dropped and a sync
// publishes an empty list.
ProjectChecklistStore::ProjectChecklistStore(std::optional<QString> configPath, QObject *parent)
    : QObject(parent)
    , m_configPath(std::move(configPath))
    , m_currentProjectPath([] { return std::optional<QString>(); })
    , m_clock(&Date::now)
{
}

void ProjectChecklistStore::setCurrentProjectPathProvider(ProjectPathProvider provider)
{
    m_currentProjectPath = std::move(provider);
}

void ProjectChecklistStore::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

std::optional<QString> ProjectChecklistStore::currentProjectKey() const
{
    const std::optional<QString> path = m_currentProjectPath();
    // An empty path counts as no project, which keeps items from being filed under an empty key.
    if (!path || path->isEmpty())
        return std::nullopt;
    return standardizedPath(*path);
}

bool ProjectChecklistStore::refusesEdits()
{
    // Edits call this before anything else, so a refused one changes neither the map nor the file,
    // and the user is told even if the input was blank.
    if (!m_suspendedForDemoMode)
        return false;
    emit editRefused(demoModeRefusedEditText());
    return true;
}

void ProjectChecklistStore::loadProjectChecklistConfiguration()
{
    if (!m_configPath)
        return;
    const FileContents contents = readWholeFile(*m_configPath);
    if (contents.status != FileContents::Status::read)
        return;
    std::optional<PersistedProjectChecklistConfiguration> configuration =
        PersistedProjectChecklistConfiguration::decode(contents.bytes);
    // A file that does not decode leaves the lists already in memory as they are.
    if (!configuration)
        return;
    if (m_items != configuration->itemsByProjectPath) {
        m_items = std::move(configuration->itemsByProjectPath);
        emit changed(Field::ItemsByProjectPath);
    }
}

void ProjectChecklistStore::addProjectChecklistItem(const QString &title)
{
    if (refusesEdits())
        return;
    const std::optional<QString> key = currentProjectKey();
    if (!key)
        return;
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    QList<ProjectChecklistItem> items = m_items.value(*key);
    const Date now = m_clock();
    // New items start open, with both dates from the same clock reading.
    items.prepend({QUuid::createUuid(), trimmed, false, now, now});
    // The oldest fall off the end, done or not.
    if (items.size() > itemLimit)
        items.resize(itemLimit);
    store(*key, std::move(items));
}

void ProjectChecklistStore::toggleProjectChecklistItem(const QUuid &id)
{
    if (refusesEdits())
        return;
    const std::optional<QString> key = currentProjectKey();
    if (!key)
        return;
    QList<ProjectChecklistItem> items = m_items.value(*key);
    // The search runs on a detached copy, so changing the found item leaves the map's list as it
    // was, and store() can still see the difference.
    const auto item = std::find_if(items.begin(), items.end(), [&id](const auto &each) { return each.id == id; });
    // An unknown id stops here, without a signal or a save.
    if (item == items.end())
        return;
    // The item keeps its place in the list and its creation date; only the done mark and the
    // update date change.
    item->isCompleted = !item->isCompleted;
    item->updatedAt = m_clock();
    store(*key, std::move(items));
}

void ProjectChecklistStore::deleteProjectChecklistItem(const QUuid &id)
{
    if (refusesEdits())
        return;
    const std::optional<QString> key = currentProjectKey();
    if (!key || !m_items.contains(*key))
        return;
    QList<ProjectChecklistItem> items = m_items.value(*key);
    items.removeIf([&id](const ProjectChecklistItem &item) { return item.id == id; });
    // An emptied list stays in the map (and the file) as an empty list.
    store(*key, std::move(items));
}

void ProjectChecklistStore::store(const QString &key, QList<ProjectChecklistItem> items)
{
    // The list is moved only after the comparison. The second test matters for an empty list under
    // a new key, because value() returns an empty list there as well.
    if (m_items.value(key) != items || !m_items.contains(key)) {
        m_items.insert(key, std::move(items));
        emit changed(Field::ItemsByProjectPath);
    }
    syncProjectChecklistForCurrentProject();
    persistProjectChecklistConfiguration();
}

void ProjectChecklistStore::syncProjectChecklistForCurrentProject()
{
    if (m_suspendedForDemoMode)
        return;
    const std::optional<QString> key = currentProjectKey();
    QList<ProjectChecklistItem> items = key ? m_items.value(*key) : QList<ProjectChecklistItem>();
    // Skipping an equal list means that an edit or a project switch that leaves the visible list
    // the same does not signal it again.
    if (items == m_published)
        return;
    m_published = std::move(items);
    emit changed(Field::ProjectChecklistItems);
}

void ProjectChecklistStore::persistProjectChecklistConfiguration()
{
    if (!m_configPath || m_suspendedForDemoMode)
        return;
    const PersistedProjectChecklistConfiguration configuration{PersistedProjectChecklistConfiguration::currentVersion,
                                                               m_items};
    // The saved file holds the lists of all projects, not just the current one. The decode check
    // is the one loading relies on, so both agree on which files count as readable.
    writeDataFileKeepingUnreadable(
        *m_configPath, configuration.encoded(),
        [](const QByteArray &bytes) { return PersistedProjectChecklistConfiguration::decode(bytes).has_value(); },
        m_clock());
}

} // namespace qm
