/*
 * Keeps staged items in a map keyed by standardised project path and mirrors the current project's
 * list into a second, published list. An edit copies the current list, changes the copy and hands
 * it to store(), which updates the map, republishes and then saves. Loading fills the map alone,
 * so a sync has to follow before the published list shows it. The same sync is needed after the
 * project changes or demo mode ends, since nothing here watches for either.
 */
#include "writable/command_staging_store.h"

#include "base/quillmarsh_storage_paths.h"
#include "base/standardized_path.h"
#include "models/sidebar_demo_mode.h"
#include "writable/writable_files.h"

namespace qm {

QString CommandStagingStore::defaultCommandStagingConfigPath()
{
    return quillmarshHomeDirectoryPath() + QStringLiteral("/command-staging.json");
}

CommandStagingStore::CommandStagingStore(std::optional<QString> configPath, QObject *parent)
    : QObject(parent)
    , m_configPath(std::move(configPath))
    , m_currentProjectPath([] { return std::optional<QString>(); })
    , m_clock(&Date::now)
{
}

void CommandStagingStore::setCurrentProjectPathProvider(ProjectPathProvider provider)
{
    m_currentProjectPath = std::move(provider);
}

void CommandStagingStore::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

std::optional<QString> CommandStagingStore::currentProjectKey() const
{
    // The provider is asked again on each call, so an edit goes to the project that is current at
    // that moment. Standardising lets different spellings of one path share a list.
    const std::optional<QString> path = m_currentProjectPath();
    if (!path || path->isEmpty())
        return std::nullopt;
    return standardizedPath(*path);
}

bool CommandStagingStore::refusesEdits()
{
    if (!m_suspendedForDemoMode)
        return false;
    emit editRefused(demoModeRefusedEditText());
    return true;
}

void CommandStagingStore::loadCommandStagingConfiguration()
{
    if (!m_configPath)
        return;
    const FileContents contents = readWholeFile(*m_configPath);
    if (contents.status != FileContents::Status::read)
        return;
    std::optional<PersistedCommandStagingConfiguration> configuration =
        PersistedCommandStagingConfiguration::decode(contents.bytes);
    if (!configuration)
        return;
    // Compared before the move, so a file that matches memory raises no signal.
    if (m_items != configuration->itemsByProjectPath) {
        m_items = std::move(configuration->itemsByProjectPath);
        emit changed(Field::ItemsByProjectPath);
    }
}

void CommandStagingStore::addCommandStagingItem(const QString &title, const QString &content,
                                                CommandStagingItemKind kind)
{
    if (refusesEdits())
        return;
    const std::optional<QString> key = currentProjectKey();
    if (!key)
        return;
    const QString trimmedContent = content.trimmed();
    if (trimmedContent.isEmpty())
        return;
    QString trimmedTitle = title.trimmed();
    // The qm:: is needed because the parameter named title hides the function.
    if (trimmedTitle.isEmpty())
        trimmedTitle = qm::title(kind);
    QList<CommandStagingItem> items = m_items.value(*key);
    // One clock reading serves both dates, so a new item starts with them equal.
    const Date now = m_clock();
    items.prepend({QUuid::createUuid(), kind, trimmedTitle, trimmedContent, now, now});
    // With 50 items the prepend makes 51, and the resize cuts the last one, which was added first.
    if (items.size() > itemLimit)
        items.resize(itemLimit);
    store(*key, std::move(items));
}

void CommandStagingStore::deleteCommandStagingItem(const QUuid &id)
{
    if (refusesEdits())
        return;
    const std::optional<QString> key = currentProjectKey();
    if (!key || !m_items.contains(*key))
        return;
    QList<CommandStagingItem> items = m_items.value(*key);
    // An unknown id removes nothing; store() then finds equal lists and leaves the map alone, but
    // still runs its sync and save.
    items.removeIf([&id](const CommandStagingItem &item) { return item.id == id; });
    store(*key, std::move(items));
}

void CommandStagingStore::store(const QString &key, QList<CommandStagingItem> items)
{
    // value() gives an empty list for an absent key too, so contains() is what lets an empty list
    // be entered for a new project.
    if (m_items.value(key) != items || !m_items.contains(key)) {
        m_items.insert(key, std::move(items));
        emit changed(Field::ItemsByProjectPath);
    }
    syncCommandStagingForCurrentProject();
    persistCommandStagingConfiguration();
}

void CommandStagingStore::syncCommandStagingForCurrentProject()
{
    if (m_suspendedForDemoMode)
        return;
    const std::optional<QString> key = currentProjectKey();
    // With no current project an empty list is published, which clears the previous project's
    // items.
    QList<CommandStagingItem> items = key ? m_items.value(*key) : QList<CommandStagingItem>();
    if (items == m_published)
        return;
    m_published = std::move(items);
    emit changed(Field::CommandStagingItems);
}

void CommandStagingStore::persistCommandStagingConfiguration()
{
    if (!m_configPath || m_suspendedForDemoMode)
        return;
    const PersistedCommandStagingConfiguration configuration{PersistedCommandStagingConfiguration::currentVersion,
                                                             m_items};
    writeDataFileKeepingUnreadable(
        *m_configPath, configuration.encoded(),
        [](const QByteArray &bytes) { return PersistedCommandStagingConfiguration::decode(bytes).has_value(); },
        m_clock());
}

} // namespace qm
