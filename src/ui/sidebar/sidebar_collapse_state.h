#pragma once

// SidebarCollapseState: which module cards and which subsections are collapsed, as two
// sets of keys ("gitHistory", "toolCalls"; "gitStatus.worktrees"), kept in the user
// defaults "sidebarCollapsedSections" and "sidebarCollapsedSubheadings" (the keys
// sorted, joined with line feeds) and written after every toggle.
//
// One state serves every panel of the process, so a toggle in one panel shows in the
// other and never overwrites what the other stored. The sets are read once, when the
// first panel comes on screen; before that nothing is written. Only a missing key
// gives the built-in defaults: a stored empty value means nothing is collapsed, so
// expanding every card survives a restart.

#include "platform/user_defaults.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <optional>

namespace qm {

class SidebarCollapseState : public QObject {
    Q_OBJECT
public:
    static const QString sectionsKey;
    static const QString subheadingsKey;

    // The four cards and twelve subsections collapsed on a first launch.
    static const QSet<QString> &defaultCollapsedSections();
    static const QSet<QString> &defaultCollapsedSubheadings();
    // The keys of a stored value: split at line feeds, empty pieces dropped, pieces
    // untrimmed; no stored value gives `fallback`.
    static QSet<QString> decodeCollapsedIDs(const std::optional<QString> &stored, const QSet<QString> &fallback);
    // Sorted ascending, joined with line feeds, no trailing one.
    static QString encodeCollapsedIDs(const QSet<QString> &ids);

    explicit SidebarCollapseState(UserDefaults userDefaults, QObject *parent = nullptr);
    // The process's state over the standard user defaults.
    static SidebarCollapseState &shared();

    void loadIfNeeded();
    bool hasLoaded() const { return m_loaded; }

    const QSet<QString> &collapsedSections() const { return m_sections; }
    const QSet<QString> &collapsedSubheadings() const { return m_subheadings; }
    bool isSectionCollapsed(const QString &key) const { return m_sections.contains(key); }
    bool isSubheadingCollapsed(const QString &key) const { return m_subheadings.contains(key); }

    // Collapses an expanded card or expands a collapsed one and saves both sets;
    // returns whether it was collapsed before.
    bool toggleSection(const QString &key);
    void toggleSubheading(const QString &key);
    // Expands everything on screen without saving (demo mode): the stored keys stay
    // until the next toggle saves the emptied sets.
    void expandAllWithoutSaving();
    // Writes both sets; nothing before they were loaded.
    void persist();

signals:
    void sectionsChanged();
    void subheadingsChanged();

private:
    UserDefaults m_userDefaults;
    bool m_loaded = false;
    QSet<QString> m_sections;
    QSet<QString> m_subheadings;
};

} // namespace qm
