#pragma once

#include "desktop/codex/codex_thread_info.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <mutex>
#include <optional>

namespace qm {

// Which Codex Desktop thread a window shows: its title candidates are scored against
// the titles and previews of the most recent threads in Codex Desktop's own database,
// which is only ever read, through a read-only connection opened and closed by each
// lookup. Every failure (no file, a locked or foreign database) finds no thread.
// Safe on any thread.
class CodexDatabase {
public:
    // Without a path, defaultDatabasePath(). The file need not exist yet.
    explicit CodexDatabase(std::optional<QString> databasePath = std::nullopt);

    // state_5.sqlite in $CODEX_HOME, else in ~/.codex.
    static QString defaultDatabasePath();
    // $CODEX_HOME when set, else ~/.codex.
    static QString codexHomeDirectory();

    const QString &databasePath() const { return m_databasePath; }

    // The best match of the candidates, tried in order, among the threads of the
    // project whose folder is named `projectName`; with a project and no usable title,
    // that project's newest thread. Without a project, as uniqueThreadInfo().
    std::optional<CodexThreadInfo> threadInfo(const QStringList &titles, const std::optional<QString> &projectName) const;
    // A near-exact match among all recent threads, only when no thread of another
    // folder matches as well.
    std::optional<CodexThreadInfo> uniqueThreadInfo(const QStringList &titles) const;
    // The newest thread whose folder is `rootPath` or lies inside it.
    std::optional<CodexThreadInfo> recentThreadInfo(const QString &rootPath) const;

    // Lower-cased, Markdown links and punctuation dropped, spaces collapsed.
    static QString normalizedTitle(const QString &title);
    // Runs of letters and digits of at least three characters that are not stop words.
    static QStringList significantTokens(const QString &normalized);
    // 1000 equal, 900 / 850 one begins with the other, 700 contains, 650 every token,
    // 520 at least 60 % of at least two tokens, else 0.
    static int score(const QString &normalizedThreadText, const QString &normalizedCandidate,
                     const QStringList &candidateTokens);
    // The statement that lists recent threads, as the lookups build it.
    static QString recentThreadsStatement(int limit, bool threadSourceColumnAvailable, bool filtersByProject);

private:
    bool threadSourceColumnAvailable() const;
    QList<CodexThreadInfo> queryRecentThreads(int limit, const std::optional<QString> &projectName) const;
    std::optional<CodexThreadInfo> queryThreadInfo(const QString &title, const std::optional<QString> &projectName) const;
    std::optional<CodexThreadInfo> queryUniqueThreadInfo(const QString &title) const;

    QString m_databasePath;
    mutable std::mutex m_mutex;
    // Whether `threads` has `thread_source`, learnt from the first database that opened.
    mutable std::optional<bool> m_threadSourceColumnAvailable;
};

} // namespace qm
