/*
 * Picks from a read-only SQLite database the thread whose title or preview best fits the titles
 * read from a window. A lookup normalizes its title, fetches the newest threads through query(),
 * rates them with score() and lets bestMatch() choose. Within a project a score above zero is
 * enough, while a search across folders wants a near-exact match in a single folder. Each query
 * opens its own connection, so what the lookups share is the cached answer to whether
 * `thread_source` exists, which the mutex guards and which is needed before the SQL is built.
 */
#include "desktop/codex/codex_database.h"

#include "base/characters.h"
#include "base/last_path_component.h"
#include "base/sqlite_database.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <functional>

namespace qm {

namespace {

// statementHead() spells out the same 600 in its SQL, so the two must change together. With 800
// here and 600 there, a title of 700 letters would score 850 as a prefix instead of 1000 as equal.
constexpr qsizetype titleCharacters = 600;
constexpr int projectThreadLimit = 80;
constexpr int uniqueThreadLimit = 120;
// Lets the scores 1000, 900 and 850 of score() through and shuts out 700, 650 and 520.
constexpr int nearExactScore = 850;

struct ScoredThread {
    int score = 0;
    CodexThreadInfo thread;
};

std::optional<SqliteDatabase> openDatabase(const QString &path)
{
    // Checked first, so that SQLite never creates the file.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return SqliteDatabase::openReadOnlyUri(path);
}

// Ends inside the WHERE clause, so callers can append further AND conditions. `thread_source` is
// named only when it exists, because SQLite refuses to prepare a statement with an unknown column
// and the lookup would then find nothing. NULL needs its own test, as NULL <> 'subagent' is not
// true in SQL.
QString statementHead(bool threadSourceColumnAvailable)
{
    // query() reads these columns by position, 0 to 7, so a change of order here needs the same
    // change there.
    return QStringLiteral("SELECT id, substr(title, 1, 600), substr(preview, 1, 600), cwd, git_branch, model, "
                          "reasoning_effort, updated_at\nFROM threads\nWHERE archived = 0\n")
        + (threadSourceColumnAvailable ? QStringLiteral("AND (thread_source IS NULL OR thread_source <> 'subagent')")
                                       : QString());
}

QString likeEscaped(const QString &text)
{
    QString escaped = text;
    // Backslashes go first, or those added for % and _ would be doubled in turn. "my_app" becomes
    // "my\_app"; unescaped, its underscore would also match "my-app".
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return escaped;
}

QString textOrEmpty(const SqliteStatement &statement, int column)
{
    return statement.isNull(column) ? QString() : statement.text(column);
}

QList<CodexThreadInfo> query(const QString &databasePath, const QString &sql,
                             const std::function<void(SqliteStatement &)> &bind)
{
    QList<CodexThreadInfo> threads;
    std::optional<SqliteDatabase> database = openDatabase(databasePath);
    if (!database)
        return threads;
    SqliteStatement statement = database->prepare(sql);
    if (!statement.isValid())
        return threads;
    if (bind)
        bind(statement);
    // Anything but a row ends the loop, so a failure halfway keeps the threads read up to then.
    while (statement.step() == SqliteStatement::Step::Row) {
        threads.append({textOrEmpty(statement, 0), textOrEmpty(statement, 1), textOrEmpty(statement, 2),
                        textOrEmpty(statement, 3), statement.optionalText(4), statement.optionalText(5),
                        statement.optionalText(6), statement.integer(7)});
    }
    return threads;
}

// Trimmed, empty ones and repeats dropped, in the given order.
QStringList distinctCandidates(const QStringList &titles)
{
    QStringList candidates;
    for (const QString &title : titles) {
        const QString trimmed = title.trimmed();
        if (!trimmed.isEmpty() && !candidates.contains(trimmed))
            candidates.append(trimmed);
    }
    return candidates;
}

// `candidate` must already be normalized, as the thread texts are here. Threads that score 0 stay
// in the list; the callers filter them out.
QList<ScoredThread> scoredThreads(const QList<CodexThreadInfo> &threads, const QString &candidate)
{
    const QStringList tokens = CodexDatabase::significantTokens(candidate);
    QList<ScoredThread> scored;
    for (const CodexThreadInfo &thread : threads) {
        const QString title = CodexDatabase::normalizedTitle(thread.title);
        const QString preview = CodexDatabase::normalizedTitle(thread.preview);
        if (title.isEmpty() && preview.isEmpty())
            continue;
        int score = 0;
        // An empty text is skipped because each string starts with the empty one, which would earn
        // it 850 in score().
        for (const QString *text : {&title, &preview}) {
            if (!text->isEmpty())
                score = std::max(score, CodexDatabase::score(*text, candidate, tokens));
        }
        scored.append({score, thread});
    }
    return scored;
}

// Highest score first, then the newest; equal ones keep the query's order.
std::optional<ScoredThread> bestMatch(QList<ScoredThread> scored)
{
    std::stable_sort(scored.begin(), scored.end(), [](const ScoredThread &a, const ScoredThread &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.thread.updatedAt > b.thread.updatedAt;
    });
    if (scored.isEmpty())
        return std::nullopt;
    return scored.first();
}

} // namespace

CodexDatabase::CodexDatabase(std::optional<QString> databasePath)
    : m_databasePath(databasePath.value_or(defaultDatabasePath()))
{
}

QString CodexDatabase::codexHomeDirectory()
{
    const QString codexHome = qEnvironmentVariable("CODEX_HOME");
    return codexHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.codex") : codexHome;
}

QString CodexDatabase::defaultDatabasePath()
{
    return codexHomeDirectory() + QStringLiteral("/state_5.sqlite");
}

QString CodexDatabase::recentThreadsStatement(int limit, bool threadSourceColumnAvailable, bool filtersByProject)
{
    // The limit is written into the text, which leaves the two placeholders of the project filter
    // as the only values to bind. SQLite reads a negative LIMIT as no limit, hence the minimum of
    // 1.
    return statementHead(threadSourceColumnAvailable) + u'\n'
        + (filtersByProject ? QStringLiteral("AND (cwd = ? OR cwd LIKE ? ESCAPE '\\')") : QString())
        + QStringLiteral("\nORDER BY updated_at DESC\nLIMIT ") + QString::number(std::max(limit, 1));
}

bool CodexDatabase::threadSourceColumnAvailable() const
{
    const std::lock_guard lock(m_mutex);
    if (m_threadSourceColumnAvailable)
        return *m_threadSourceColumnAvailable;
    std::optional<SqliteDatabase> database = openDatabase(m_databasePath);
    // Learnt only from a database that opened: one that appears later would otherwise
    // keep returning its sub-agent threads for the life of the process.
    if (!database)
        return false;
    const QStringList columns = database->tableColumns(QStringLiteral("threads"));
    m_threadSourceColumnAvailable = std::any_of(columns.begin(), columns.end(), [](const QString &column) {
        return column.compare(QLatin1StringView("thread_source"), Qt::CaseInsensitive) == 0;
    });
    return *m_threadSourceColumnAvailable;
}

QList<CodexThreadInfo> CodexDatabase::queryRecentThreads(int limit, const std::optional<QString> &projectName) const
{
    const QString name = projectName ? projectName->trimmed() : QString();
    const QString sql = recentThreadsStatement(limit, threadSourceColumnAvailable(), !name.isEmpty());
    if (name.isEmpty())
        return query(m_databasePath, sql, {});
    return query(m_databasePath, sql, [&](SqliteStatement &statement) {
        statement.bind(1, name);
        // The slash makes the name a whole folder name: "app" finds "/w/app" but not "/w/myapp".
        statement.bind(2, QStringLiteral("%/") + likeEscaped(name));
    });
}

std::optional<CodexThreadInfo> CodexDatabase::queryThreadInfo(const QString &title,
                                                              const std::optional<QString> &projectName) const
{
    const QString candidate = normalizedTitle(title);
    if (candidate.isEmpty())
        return std::nullopt;
    QList<ScoredThread> kept = scoredThreads(queryRecentThreads(projectThreadLimit, projectName), candidate);
    // Without the zero check, the newest thread would win even when no title fits. The folder name
    // is compared again here, ignoring case.
    kept.removeIf([&](const ScoredThread &scored) {
        return scored.score <= 0
            || (projectName
                && lastPathComponent(scored.thread.cwd).compare(*projectName, Qt::CaseInsensitive) != 0);
    });
    const std::optional<ScoredThread> best = bestMatch(std::move(kept));
    return best ? std::optional(best->thread) : std::nullopt;
}

std::optional<CodexThreadInfo> CodexDatabase::queryUniqueThreadInfo(const QString &title) const
{
    const QString candidate = normalizedTitle(title);
    if (candidate.isEmpty())
        return std::nullopt;
    QList<ScoredThread> kept = scoredThreads(queryRecentThreads(uniqueThreadLimit, std::nullopt), candidate);
    kept.removeIf([](const ScoredThread &scored) { return scored.score < nearExactScore; });
    // bestMatch() sorts a copy, since `kept` is gone through again for the ambiguity check.
    const std::optional<ScoredThread> best = bestMatch(kept);
    if (!best)
        return std::nullopt;
    // Equally good matches in two folders: the title does not tell which one.
    const bool ambiguous = std::any_of(kept.begin(), kept.end(), [&](const ScoredThread &scored) {
        // With 1000 in both /a and /b nothing is returned; with 1000 in /a and 900 in /b the
        // thread in /a is. Equal scores within one folder are no conflict, and the newest thread
        // wins.
        return scored.score == best->score && scored.thread.cwd != best->thread.cwd;
    });
    return ambiguous ? std::nullopt : std::optional(best->thread);
}

std::optional<CodexThreadInfo> CodexDatabase::threadInfo(const QStringList &titles,
                                                         const std::optional<QString> &projectName) const
{
    const QStringList candidates = distinctCandidates(titles);
    const QString project = projectName ? projectName->trimmed() : QString();
    if (project.isEmpty())
        return uniqueThreadInfo(candidates);
    // The first candidate with a match wins, even if a later one would score higher, so the order
    // of `titles` is a ranking.
    for (const QString &candidate : candidates) {
        if (std::optional<CodexThreadInfo> thread = queryThreadInfo(candidate, project))
            return thread;
    }
    // Titles that match nothing must not fall through to the newest thread, which may be a
    // different conversation.
    if (!candidates.isEmpty())
        return std::nullopt;
    // No title to go by: the project's newest thread.
    const QList<CodexThreadInfo> newest = queryRecentThreads(1, project);
    return newest.isEmpty() ? std::nullopt : std::optional(newest.first());
}

std::optional<CodexThreadInfo> CodexDatabase::uniqueThreadInfo(const QStringList &titles) const
{
    for (const QString &candidate : distinctCandidates(titles)) {
        if (std::optional<CodexThreadInfo> thread = queryUniqueThreadInfo(candidate))
            return thread;
    }
    return std::nullopt;
}

std::optional<CodexThreadInfo> CodexDatabase::recentThreadInfo(const QString &rootPath) const
{
    QString root = rootPath.trimmed();
    if (root.isEmpty())
        return std::nullopt;
    // The pattern below adds its own slash, so a trailing one has to go. A root of "/" becomes
    // empty and the pattern "/%", which covers absolute paths.
    if (root.endsWith(u'/'))
        root.chop(1);
    const QString sql = statementHead(threadSourceColumnAvailable())
        + QStringLiteral("\nAND (cwd = ? OR cwd LIKE ? ESCAPE '\\')\nORDER BY updated_at DESC\nLIMIT 1");
    const QList<CodexThreadInfo> threads = query(m_databasePath, sql, [&](SqliteStatement &statement) {
        statement.bind(1, root);
        // For "/w/app" this matches "/w/app/src" but not the sibling "/w/app2".
        statement.bind(2, likeEscaped(root) + QStringLiteral("/%"));
    });
    return threads.isEmpty() ? std::nullopt : std::optional(threads.first());
}

QString CodexDatabase::normalizedTitle(const QString &title)
{
    static const QRegularExpression markdownLink(QStringLiteral("\\[[^\\]]+\\]\\([^)]+\\)"));
    static const QRegularExpression otherCharacters(QStringLiteral("[^a-z0-9._/-]+"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // The order matters: lower-casing comes first because the next patterns keep only a-z, and
    // links go while their brackets still stand. "Fix [docs](a.md) in src/Main.cpp!" becomes "fix
    // in src/main.cpp". A title with none of the kept characters comes out empty, and the lookups
    // then give up on it.
    QString text = prefixCharacters(title, titleCharacters).toLower();
    text.replace(markdownLink, QStringLiteral(" "));
    text.replace(otherCharacters, QStringLiteral(" "));
    text.replace(spaces, QStringLiteral(" "));
    return text.trimmed();
}

QStringList CodexDatabase::significantTokens(const QString &normalized)
{
    static const QSet<QString> stopWords{
        QStringLiteral("a"),  QStringLiteral("an"),  QStringLiteral("and"), QStringLiteral("for"),
        QStringLiteral("in"), QStringLiteral("of"),  QStringLiteral("on"),  QStringLiteral("or"),
        QStringLiteral("the"), QStringLiteral("to"), QStringLiteral("with")};
    QStringList tokens;
    qsizetype start = -1;
    // Runs one step past the end, so that a token reaching the last character is closed too. "fix
    // the src/main.cpp" gives "fix", "src", "main" and "cpp".
    for (qsizetype i = 0; i <= normalized.size(); ++i) {
        const bool inToken = i < normalized.size() && normalized[i].isLetterOrNumber();
        if (inToken && start < 0) {
            start = i;
        } else if (!inToken && start >= 0) {
            const QString token = normalized.mid(start, i - start);
            if (token.size() >= 3 && !stopWords.contains(token))
                tokens.append(token);
            start = -1;
        }
    }
    return tokens;
}

int CodexDatabase::score(const QString &normalizedThreadText, const QString &normalizedCandidate,
                         const QStringList &candidateTokens)
{
    const QString &thread = normalizedThreadText;
    const QString &candidate = normalizedCandidate;
    // The tests go from strongest to weakest and the first hit decides. Both texts must be
    // non-empty, since an empty one would pass as a prefix.
    if (thread == candidate)
        return 1000;
    if (thread.startsWith(candidate))
        return 900;
    if (candidate.startsWith(thread))
        return 850;
    if (thread.contains(candidate))
        return 700;
    // A single shared word says too little: "build" would otherwise earn 650 from each thread that
    // has the word among its tokens.
    if (candidateTokens.size() < 2)
        return 0;
    const QStringList threadTokens = significantTokens(thread);
    const QSet<QString> threadTokenSet(threadTokens.begin(), threadTokens.end());
    const qsizetype matched = std::count_if(candidateTokens.begin(), candidateTokens.end(),
                                            [&](const QString &token) { return threadTokenSet.contains(token); });
    if (matched == candidateTokens.size())
        return 650;
    // Three of five tokens make 0.6 and score 520, while two of four make 0.5 and score 0.
    if (matched >= 2 && double(matched) / double(candidateTokens.size()) >= 0.6)
        return 520;
    return 0;
}

} // namespace qm
