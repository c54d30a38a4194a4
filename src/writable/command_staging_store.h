#pragma once

// Command staging: every project's staged commands, patches, SQL and notes in memory,
// the current project's list published, and the whole map saved to
// ~/.quillmarsh/command-staging.json after every change. Nothing here runs or sends the
// text anywhere. The sidebar store owns one and calls it on the main thread.

#include "models/command_staging_models.h"

#include <QtCore/QObject>
#include <functional>
#include <optional>

namespace qm {

class CommandStagingStore : public QObject {
    Q_OBJECT
public:
    enum class Field { ItemsByProjectPath, CommandStagingItems };
    Q_ENUM(Field)

    using ProjectPathProvider = std::function<std::optional<QString>()>;
    using Clock = std::function<Date()>;

    static constexpr qsizetype itemLimit = 50;

    // ~/.quillmarsh/command-staging.json, found from the home folder directly.
    static QString defaultCommandStagingConfigPath();

    explicit CommandStagingStore(std::optional<QString> configPath = defaultCommandStagingConfigPath(),
                                 QObject *parent = nullptr);

    void setCurrentProjectPathProvider(ProjectPathProvider provider);
    void setClock(Clock clock);

    const CommandStagingItemsByProject &commandStagingItemsByProjectPath() const { return m_items; }
    const QList<CommandStagingItem> &commandStagingItems() const { return m_published; }

    // Reads the file once, at the store's construction; a file that cannot be read
    // leaves every list empty (and is moved aside, not overwritten, at the first save).
    void loadCommandStagingConfiguration();

    // Stages trimmed, non-blank content at the head of the current project's list; a
    // blank title becomes the kind's name. The oldest items beyond 50 are dropped.
    void addCommandStagingItem(const QString &title, const QString &content, CommandStagingItemKind kind);
    void deleteCommandStagingItem(const QUuid &id);

    void syncCommandStagingForCurrentProject();

    // While demo mode shows example items, nothing is published, read or written, and
    // every edit is refused with demoModeRefusedEditText().
    void setSuspendedForDemoMode(bool suspended) { m_suspendedForDemoMode = suspended; }
    bool isSuspendedForDemoMode() const { return m_suspendedForDemoMode; }

signals:
    void changed(qm::CommandStagingStore::Field field);
    // An edit was refused; the message says why.
    void editRefused(const QString &message);

private:
    std::optional<QString> currentProjectKey() const;
    // True (and the refusal announced) while suspended.
    bool refusesEdits();
    void store(const QString &key, QList<CommandStagingItem> items);
    void persistCommandStagingConfiguration();

    std::optional<QString> m_configPath;
    ProjectPathProvider m_currentProjectPath;
    Clock m_clock;
    CommandStagingItemsByProject m_items;
    QList<CommandStagingItem> m_published;
    bool m_suspendedForDemoMode = false;
};

} // namespace qm
