/*
 * Sorts the labels of a Codex window into kinds by comparing them with fixed word lists and short
 * patterns, all built on first use and shared afterwards. The small tests for chrome words,
 * models, branches, work modes, sandboxes and effort stand alone, and looksLikeProjectName accepts
 * a word only after they have refused it. isUsableChatTitle sits on top and keeps what the time,
 * chrome and project tests all turn down, so a change to a lower list also changes the answers
 * above it.
 */
#include "desktop/codex/codex_window_texts.h"

#include "base/characters.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace qm::CodexWindowTexts {

namespace {

// Entries must be in lower case, since the text is lower-cased before the lookup and the
// comparison is exact.
const QSet<QString> &chromeStopList()
{
    static const QSet<QString> words{
        QStringLiteral("settings"),       QStringLiteral("new chat"),
        QStringLiteral("search"),         QStringLiteral("plugins"),
        QStringLiteral("automations"),    QStringLiteral("archive chat"),
        QStringLiteral("codex app"),      QStringLiteral("commit"),
        QStringLiteral("copy deeplink"),  QStringLiteral("copy session id"),
        QStringLiteral("copy working directory"), QStringLiteral("fork into local"),
        QStringLiteral("fork into new worktree"), QStringLiteral("fork into same worktree"),
        QStringLiteral("history"),        QStringLiteral("local"),
        QStringLiteral("mark as unread"), QStringLiteral("menu"),
        QStringLiteral("no chats"),       QStringLiteral("open"),
        QStringLiteral("open in"),        QStringLiteral("open in finder"),
        QStringLiteral("open in new window"), QStringLiteral("pin chat"),
        QStringLiteral("rename chat"),    QStringLiteral("review"),
        QStringLiteral("sidebar"),        QStringLiteral("undo"),
        QStringLiteral("update"),         QStringLiteral("worktree"),
    };
    return words;
}

// Words refused as project names although their shape would pass, such as "redo" or "paste".
// isIgnoredChromeStaticText does not consult this list, so a word that must also count as chrome
// belongs in chromeStopList() too.
const QSet<QString> &neverProjectWords()
{
    static const QSet<QString> words{
        QStringLiteral("undo"),   QStringLiteral("redo"),    QStringLiteral("copy"),    QStringLiteral("paste"),
        QStringLiteral("cut"),    QStringLiteral("delete"),  QStringLiteral("open"),    QStringLiteral("local"),
        QStringLiteral("worktree"), QStringLiteral("close"), QStringLiteral("cancel"),  QStringLiteral("save"),
        QStringLiteral("done"),   QStringLiteral("history"), QStringLiteral("review"),  QStringLiteral("sidebar"),
    };
    return words;
}

// match() finds a pattern anywhere in the text, so the patterns handed in here anchor themselves
// with ^ and $.
bool matches(const QString &text, const QRegularExpression &pattern)
{
    return pattern.match(text).hasMatch();
}

} // namespace

bool isChromeStopWord(const QString &lowercased)
{
    return chromeStopList().contains(lowercased);
}

bool isNeverProjectWord(const QString &lowercased)
{
    return neverProjectWords().contains(lowercased);
}

bool isSandboxLabel(const QString &lowercased)
{
    static const QSet<QString> labels{QStringLiteral("full access"), QStringLiteral("read only"),
                                      QStringLiteral("read-only"), QStringLiteral("workspace write"),
                                      QStringLiteral("worktree write")};
    return labels.contains(lowercased);
}

bool isReasoningEffortLabel(const QString &lowercased)
{
    static const QSet<QString> labels{QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high"),
                                      QStringLiteral("minimal")};
    return labels.contains(lowercased);
}

bool looksLikeTimestamp(const QString &text)
{
    // For "3mo ago" the alternative m is tried first, fails at the "o", and matching goes on to
    // mo.
    static const QRegularExpression relativeTime(QStringLiteral("^\\d+(s|m|h|d|w|mo)(\\s+ago)?$"));
    static const QRegularExpression clockTime(QStringLiteral("^\\d{1,2}:\\d{2}(\\s?[ap]m)?$"));
    const QString t = text.toLower();
    return t == u"today" || t == u"yesterday" || matches(t, relativeTime) || matches(t, clockTime);
}

bool isIgnoredChromeStaticText(const QString &text)
{
    // The sign is required: "+1,204" is caught here, a bare "1204" is not.
    static const QRegularExpression signedCount(QStringLiteral("^[+-]\\d[\\d,]*$"));
    static const QRegularExpression changedFiles(QStringLiteral("^\\d+\\s+files?\\s+changed$"));
    const QString t = text.trimmed().toLower();
    return isChromeStopWord(t) || matches(t, signedCount) || matches(t, changedFiles);
}

bool isPlaceholderInputDraft(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t.isEmpty() || t == u"ask codex anything\u2026" || t == u"ask codex anything..." || t.startsWith(u"ask ")
        || t.contains(u"follow-up changes");
}

bool isModelTitle(const QString &text)
{
    const QString t = text.toLower();
    return t.contains(u"gpt-") || t.startsWith(u"o1") || t.startsWith(u"o3") || t.startsWith(u"o4")
        || t.contains(u"codex");
}

bool isBranchTitle(const QString &text)
{
    // Names that must match whole. Other branches are known by shape: "feature/login" by its slash
    // and "fix-typo" by its prefix, while "fixture" matches neither.
    static const QSet<QString> branches{QStringLiteral("main"),    QStringLiteral("master"),
                                        QStringLiteral("develop"), QStringLiteral("development"),
                                        QStringLiteral("dev"),     QStringLiteral("trunk"),
                                        QStringLiteral("staging"), QStringLiteral("production")};
    const QString t = text.toLower();
    return branches.contains(t) || t.contains(u'/') || t.startsWith(u"feat-") || t.startsWith(u"fix-");
}

bool isWorkModeTitle(const QString &text)
{
    const QString t = text.toLower();
    return t.startsWith(u"work ") || t.contains(u"locally") || t.contains(u"cloud");
}

bool looksLikeProjectName(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (text.isEmpty() || text.contains(u' ') || text.contains(u'/') || characterCount(text) > 64)
        return false;
    if (isModelTitle(text) || isBranchTitle(text) || isWorkModeTitle(text))
        return false;
    const QString t = text.toLower();
    // The lists hold lower-case entries, hence t; the final shape test takes the original text
    // because its pattern allows both cases. "my-app_2" gets that far, while "high" stops here and
    // "dev" already at the branch test.
    if (isChromeStopWord(t) || isNeverProjectWord(t) || isSandboxLabel(t) || isReasoningEffortLabel(t))
        return false;
    return matches(text, shape);
}

bool isUsableChatTitle(const QString &text)
{
    // Trimmed first because looksLikeTimestamp and looksLikeProjectName do not trim. "Fix login
    // bug" is kept, since its spaces rule out a project name; "2h", "New chat" and "my-app" are
    // each refused by a different test.
    const QString t = text.trimmed();
    return !t.isEmpty() && !looksLikeTimestamp(t) && !isIgnoredChromeStaticText(t) && !looksLikeProjectName(t);
}

} // namespace qm::CodexWindowTexts
