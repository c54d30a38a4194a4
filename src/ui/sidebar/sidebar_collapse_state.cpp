/*
 * Keeps two sets of collapsed keys in memory and mirrors them to the user defaults as text.
 * Loading comes first: until loadIfNeeded() has run, the sets are empty and persist() writes
 * nothing. A toggle changes its set, saves, and then signals, so a listener that reads the sets
 * finds the new state already stored.
 */
#include "ui/sidebar/sidebar_collapse_state.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <algorithm>

namespace qm {

const QString SidebarCollapseState::sectionsKey = QStringLiteral("sidebarCollapsedSections");
const QString SidebarCollapseState::subheadingsKey = QStringLiteral("sidebarCollapsedSubheadings");

const QSet<QString> &SidebarCollapseState::defaultCollapsedSections()
{
    static const QSet<QString> keys{QStringLiteral("agentSkills"), QStringLiteral("toolCalls"),
                                    QStringLiteral("agentCLISettings"), QStringLiteral("agentEditableModule")};
    return keys;
}

const QSet<QString> &SidebarCollapseState::defaultCollapsedSubheadings()
{
    static const QSet<QString> keys{
        QStringLiteral("globalGit.recentCommits"),
        QStringLiteral("globalGit.project.today"),
        QStringLiteral("globalGit.project.recentFocuses"),
        QStringLiteral("globalGit.project.commits"),
        QStringLiteral("globalGit.project.fileChanges"),
        QStringLiteral("agentConfig.plugins"),
        QStringLiteral("agentConfig.mcpServers"),
        QStringLiteral("agentConfig.hooks"),
        QStringLiteral("agentConfig.permissions"),
        QStringLiteral("agentEditable.recentWrites"),
        QStringLiteral("gitStatus.worktrees"),
        QStringLiteral("sinceLastFocus.recentFocuses"),
    };
    return keys;
}

QSet<QString> SidebarCollapseState::decodeCollapsedIDs(const std::optional<QString> &stored,
                                                       const QSet<QString> &fallback)
{
    // A missing value and an empty one differ here: missing returns the fallback, while empty text
    // splits into no pieces and gives an empty set. "a", two line feeds and "b" give just a and b.
    if (!stored)
        return fallback;
    QSet<QString> ids;
    for (const QString &piece : stored->split(u'\n', Qt::SkipEmptyParts))
        ids.insert(piece);
    return ids;
}

QString SidebarCollapseState::encodeCollapsedIDs(const QSet<QString> &ids)
{
    QStringList sorted(ids.begin(), ids.end());
    // QSet has no fixed iteration order, so without sorting equal sets could be stored as
    // different texts. The comparison is by UTF-16 code unit, which puts capitals before small
    // letters.
    std::sort(sorted.begin(), sorted.end());
    return sorted.join(u'\n');
}

SidebarCollapseState::SidebarCollapseState(UserDefaults userDefaults, QObject *parent)
    : QObject(parent), m_userDefaults(std::move(userDefaults))
{
}

SidebarCollapseState &SidebarCollapseState::shared()
{
    // The application object owns the instance and deletes it with its children; QPointer turns
    // null then, so a later call does not return a dangling pointer.
    static QPointer<SidebarCollapseState> instance;
    if (!instance) {
        instance = new SidebarCollapseState(UserDefaults::standard());
        instance->setParent(QCoreApplication::instance());
    }
    return *instance;
}

void SidebarCollapseState::loadIfNeeded()
{
    if (m_loaded)
        return;
    m_sections = decodeCollapsedIDs(m_userDefaults.string(sectionsKey), defaultCollapsedSections());
    m_subheadings = decodeCollapsedIDs(m_userDefaults.string(subheadingsKey), defaultCollapsedSubheadings());
    // Set before the signals, so a listener that calls loadIfNeeded() again returns at once and
    // one that toggles a key can already save.
    m_loaded = true;
    emit sectionsChanged();
    emit subheadingsChanged();
}

bool SidebarCollapseState::toggleSection(const QString &key)
{
    const bool wasCollapsed = m_sections.contains(key);
    if (wasCollapsed)
        m_sections.remove(key);
    else
        m_sections.insert(key);
    persist();
    emit sectionsChanged();
    // The state before the toggle: true means that the card is now expanded.
    return wasCollapsed;
}

void SidebarCollapseState::toggleSubheading(const QString &key)
{
    // remove() returns true when the key was in the set, and then the toggle is done; otherwise
    // the key was absent and is inserted.
    if (!m_subheadings.remove(key))
        m_subheadings.insert(key);
    persist();
    emit subheadingsChanged();
}

void SidebarCollapseState::expandAllWithoutSaving()
{
    // Noted before clearing, so a set that was already empty sends no signal. Both sets are
    // cleared before either signal, so a listener never sees one emptied and the other still full.
    const bool hadSections = !m_sections.isEmpty();
    const bool hadSubheadings = !m_subheadings.isEmpty();
    m_sections.clear();
    m_subheadings.clear();
    if (hadSections)
        emit sectionsChanged();
    if (hadSubheadings)
        emit subheadingsChanged();
}

void SidebarCollapseState::persist()
{
    // Before loading, the empty sets do not mean that everything is expanded; writing them would
    // replace the user's stored keys.
    if (!m_loaded)
        return;
    m_userDefaults.setValue(sectionsKey, encodeCollapsedIDs(m_sections));
    m_userDefaults.setValue(subheadingsKey, encodeCollapsedIDs(m_subheadings));
}

} // namespace qm
