#pragma once

// Next actions: every project's checklist in memory, the current project's list
// published, and the whole map saved to ~/.quillmarsh/project-checklist.json after
// every change. The sidebar store owns one and calls it on the main thread.

#include "models/project_checklist_models.h"

#include <QtCore/QObject>
#include <functional>
#include <optional>

namespace qm {

class ProjectChecklistStore : public QObject {
    Q_OBJECT
public:
    enum class Field { ItemsByProjectPath, ProjectChecklistItems };
    Q_ENUM(Field)

    using ProjectPathProvider = std::function<std::optional<QString>()>;
    using Clock = std::function<Date()>;

    static constexpr qsizetype itemLimit = 100;

    // ~/.quillmarsh/project-checklist.json, found from the home folder directly.
    static QString defaultProjectChecklistConfigPath();

    // Without a file location the lists live in memory only.
    explicit ProjectChecklistStore(std::optional<QString> configPath = defaultProjectChecklistConfigPath(),
                                   QObject *parent = nullptr);

    void setCurrentProjectPathProvider(ProjectPathProvider provider);
    void setClock(Clock clock);

    const ProjectChecklistItemsByProject &projectChecklistItemsByProjectPath() const { return m_items; }
    // The current project's list, newest first.
    const QList<ProjectChecklistItem> &projectChecklistItems() const { return m_published; }

    // Reads the file once, at the store's construction; a file that cannot be read
    // leaves every list empty (and is moved aside, not overwritten, at the first save).
    void loadProjectChecklistConfiguration();

    // Adds a trimmed, non-blank title at the head of the current project's list,
    // dropping the oldest items beyond 100.
    void addProjectChecklistItem(const QString &title);
    void toggleProjectChecklistItem(const QUuid &id);
    void deleteProjectChecklistItem(const QUuid &id);

    void syncProjectChecklistForCurrentProject();

    // While demo mode shows example lists, nothing is published, read or written, and
    // every edit is refused with demoModeRefusedEditText().
    void setSuspendedForDemoMode(bool suspended) { m_suspendedForDemoMode = suspended; }
    bool isSuspendedForDemoMode() const { return m_suspendedForDemoMode; }

signals:
    void changed(qm::ProjectChecklistStore::Field field);
    // An edit was refused; the message says why.
    void editRefused(const QString &message);

private:
    std::optional<QString> currentProjectKey() const;
    // True (and the refusal announced) while suspended.
    bool refusesEdits();
    void store(const QString &key, QList<ProjectChecklistItem> items);
    void persistProjectChecklistConfiguration();

    std::optional<QString> m_configPath;
    ProjectPathProvider m_currentProjectPath;
    Clock m_clock;
    ProjectChecklistItemsByProject m_items;
    QList<ProjectChecklistItem> m_published;
    bool m_suspendedForDemoMode = false;
};

} // namespace qm
