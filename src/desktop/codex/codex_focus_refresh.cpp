/*
 * Works out which project and thread the focused Codex window shows and records how that went.
 * run() settles on an application and hands it to classified(), which reads the focused window,
 * classifies its contents, looks the titles up in the database and derives the project path. Each
 * step feeds the next: the project name narrows the thread search, the thread leads to the path,
 * and the path can lead to a thread that supplies missing metadata. Results and failures alike
 * fill one result with its diagnostic snapshot, which run() stamps and writes at the end.
 */
#include "desktop/codex/codex_focus_refresh.h"

#include "base/last_path_component.h"
#include "base/quillmarsh_storage_paths.h"
#include "base/standardized_path.h"
#include "desktop/codex/codex_database.h"
#include "desktop/codex/codex_global_state.h"
#include "desktop/codex/codex_project_name_inference.h"
#include "desktop/codex/codex_window_classification.h"

#include <QtCore/QFileInfo>

namespace qm::CodexFocusRefresh {

namespace {

const QString readableBase = QStringLiteral("Codex window readable");

// Titles from these sources may also be searched for outside the classified project. The
// comparison is exact, so the strings must stay the same as those the classifier reports.
bool isInteractiveTitleSource(const std::optional<QString> &source)
{
    return source
        && (*source == u"pointer row" || *source == u"selected row" || *source == u"focused row"
            || *source == u"window header");
}

// The order of the list is the order of preference, and the winner is returned trimmed.
std::optional<QString> firstNonBlank(std::initializer_list<std::optional<QString>> candidates)
{
    for (const std::optional<QString> &candidate : candidates) {
        if (candidate && !candidate->trimmed().isEmpty())
            return candidate->trimmed();
    }
    return std::nullopt;
}

// The outcome of a refresh that ended before classifying.
CodexFocusRefreshResult failed(CodexFocusRefreshResult result, CodexFocusRefreshResult::Outcome outcome,
                               const QString &text, const QString &failureReason, const QString &reason)
{
    // `result` came in by value with what run() had already noted, such as the trust state and the
    // application found, and those fields pass through untouched.
    result.outcome = outcome;
    result.resolverStatusText = text;
    result.snapshot.refreshReason = reason;
    result.snapshot.resolverStatusText = text;
    result.snapshot.failureReason = failureReason;
    result.snapshot.windowID = result.windowID;
    return result;
}

CodexFocusRefreshResult classified(const CodexFocusRefreshRequest &request, ApplicationAccessibility &accessibility,
                                   const CodexDatabase &database, CodexFocusRefreshResult result,
                                   const AccessibilityApplication &application)
{
    using Outcome = CodexFocusRefreshResult::Outcome;
    // The deadline starts here, apart from the one run() uses to look up the application, so that
    // lookup does not eat into the time for reading the window.
    const AccessibilityReadContext readContext{QDeadlineTimer(request.readBudget), request.windowNumber};
    const AccessibleElementPointer applicationElement = accessibility.applicationElement(application, readContext);

    const AccessibilityValue focused = applicationElement->attribute(QStringLiteral("AXFocusedWindow"));
    const auto *windowPointer = std::get_if<AccessibleElementPointer>(&focused.value);
    // A successful read can still hold another type or a null pointer, so all three are checked
    // before the window is dereferenced.
    if (focused.error != AccessibilityError::success || !windowPointer || !*windowPointer) {
        return failed(std::move(result), Outcome::focusUnavailable,
                      QStringLiteral("Codex focused window unavailable (") + accessibilityErrorLabel(focused.error)
                          + u')',
                      focusUnavailable, request.reason);
    }
    // `windowPointer` points into `focused`, which therefore has to stay in place while the window
    // is in use.
    AccessibleElement &window = **windowPointer;
    result.windowID = window.windowNumber();
    // The context built further down dereferences the window ID without asking again and relies on
    // this exit.
    if (!result.windowID)
        return failed(std::move(result), Outcome::windowIDUnavailable, QStringLiteral("Codex window ID unavailable"),
                      focusUnavailable, request.reason);

    const AccessibleElementPointer focusedElement = AccessibilityReaders::focusedElement(*applicationElement);
    const WindowClassification classification =
        CodexWindowClassifier::classify(window, focusedElement.get(), request.pointerLocation);

    // The state may be missing. The name is then sanitized without known roots, and the sources
    // for the path that depend on the state drop out.
    const std::optional<CodexGlobalState> globalState = CodexGlobalState::load(request.globalStatePath);
    const std::optional<QString> projectName = CodexProjectNameInference::sanitizedClassifiedProjectName(
        classification.projectName,
        globalState ? std::optional(globalState->knownWorkspaceRoots()) : std::nullopt);
    const QStringList titles = CodexWindowClassifier::threadLookupTitleCandidates(classification);
    std::optional<CodexThreadInfo> thread = database.threadInfo(titles, projectName);
    // The second search covers the recent threads of all folders, but wants a near-exact title
    // found in one folder, where the search within a project accepts weaker matches.
    if (!thread && isInteractiveTitleSource(classification.chatTitleSource))
        thread = database.uniqueThreadInfo(titles);

    // The roots are tried in this order, so a folder in "repos" hides one of the same name in
    // "workdays".
    const std::optional<QString> localFolder = resolveLocalProjectPath(
        projectName, {request.homeDirectory + QStringLiteral("/repos"), request.homeDirectory + QStringLiteral("/workdays")});
    std::optional<QString> hint;
    if (thread && globalState) {
        const auto found = globalState->threadWorkspaceRootHints.constFind(thread->id);
        if (found != globalState->threadWorkspaceRootHints.cend())
            hint = *found;
    }
    // The thread's own folder comes first and a guess from the folder name last. A thread whose
    // folder is NULL in the database arrives with an empty `cwd`, which is passed over: with the
    // hint "/w/app" the path becomes "/w/app".
    const std::optional<QString> projectPath = firstNonBlank({
        thread ? std::optional(thread->cwd) : std::nullopt,
        hint,
        globalState ? globalState->workspaceRoot(projectName) : std::nullopt,
        globalState ? globalState->soleActiveWorkspaceRoot() : std::nullopt,
        localFolder,
    });

    // Filled in before the outcome is decided, so that an unresolved refresh also reports what was
    // read. The project name recorded here is the classifier's own, not the sanitized one.
    CodexFocusDiagnosticSnapshot &snapshot = result.snapshot;
    snapshot.refreshReason = request.reason;
    snapshot.windowID = result.windowID;
    snapshot.chatTitleSource = classification.chatTitleSource;
    snapshot.classifiedChatTitle = classification.chatTitle;
    snapshot.classifiedProjectName = classification.projectName;
    snapshot.titleCandidates = classification.staticTextCandidates;

    if (!hasAuthoritativeProjectContext(thread, projectPath)) {
        result.outcome = Outcome::unresolved;
        result.resolverStatusText = QStringLiteral("Codex window readable; metadata unresolved");
        snapshot.resolverStatusText = result.resolverStatusText;
        snapshot.failureReason = contextUnresolved;
        return result;
    }

    // Kept apart from `thread` because the newest thread of the project may be another
    // conversation. It lends its branch, model and reasoning effort, but never its ID or title.
    std::optional<CodexThreadInfo> metadataThread = thread;
    if (!metadataThread && projectPath)
        metadataThread = database.recentThreadInfo(*projectPath);

    CodexWindowContext context;
    context.windowID = *result.windowID;
    // Taken from the path when there is one, so name and path agree: "/w/app" gives "app" even if
    // the window was classified under another name.
    context.projectName = projectPath ? std::optional(lastPathComponent(*projectPath)) : projectName;
    if (thread) {
        context.threadID = thread->id;
        context.chatTitle = thread->title;
    } else if (classification.chatTitleSource != u"window header") {
        // Without a thread, a title from the window header is left out; one from another source,
        // or with no source named, is used as it was read.
        context.chatTitle = classification.chatTitle;
    }
    // What the window shows wins over the database, whose value fills in only where the classifier
    // found none. The same holds for the model and the reasoning effort.
    context.branch = classification.branch ? classification.branch
                                           : metadataThread ? metadataThread->gitBranch : std::nullopt;
    context.model = classification.model ? classification.model : metadataThread ? metadataThread->model : std::nullopt;
    context.reasoningEffort = classification.reasoningEffort ? classification.reasoningEffort
                              : metadataThread ? metadataThread->reasoningEffort
                                               : std::nullopt;
    context.sandboxMode = classification.sandboxMode;
    context.workMode = classification.workMode;
    context.inputDraft = classification.inputDraft;
    context.projectPath = projectPath;

    result.outcome = Outcome::resolved;
    result.resolverStatusText = resolverStatusText(readableBase, classification.chatTitleSource);
    result.context = context;
    snapshot.resolverStatusText = result.resolverStatusText;
    snapshot.window = context;
    return result;
}

} // namespace

CodexFocusRefreshResult run(const CodexFocusRefreshRequest &request, ApplicationAccessibility &accessibility,
                            const CodexDatabase &database)
{
    CodexFocusRefreshResult result;
    result.accessibilityTrusted = accessibility.isProcessTrusted();
    std::optional<AccessibilityApplication> application = request.application;
    if (!application && request.looksUpApplication) {
        // Set even if the lookup is then skipped for lack of trust or of a positive process
        // identifier, so it does not mean that an application was found.
        result.lookedUpApplication = true;
        if (result.accessibilityTrusted && request.lookUpProcessIdentifier > 0)
            result.foundApplication =
                accessibility.application(request.lookUpProcessIdentifier, QDeadlineTimer(request.readBudget));
        application = result.foundApplication;
    }
    if (!application) {
        result = failed(std::move(result), CodexFocusRefreshResult::Outcome::applicationUnavailable,
                        QStringLiteral("Waiting for Codex application"), applicationUnavailable, request.reason);
    } else {
        result = classified(request, accessibility, database, std::move(result), *application);
    }
    // Taken when the refresh reached its outcome.
    result.snapshot.generatedAt = Date::now();
    const QString folder = request.diagnosticsFolder.isEmpty() ? QuillmarshStoragePaths::quillmarshDirectoryPath()
                                                               : request.diagnosticsFolder;
    // A diagnostics file that cannot be written changes nothing about the focus.
    writeDiagnosticSnapshots(result.snapshot, folder);
    return result;
}

// The name must be a single path component, which keeps the result a direct child of a search
// root. The first root that has such a folder decides.
std::optional<QString> resolveLocalProjectPath(const std::optional<QString> &name, const QStringList &searchRoots)
{
    if (!name)
        return std::nullopt;
    const QString trimmed = name->trimmed();
    // "." and ".." would name a search root or the home folder itself.
    if (trimmed.isEmpty() || trimmed.contains(u'/') || trimmed == u"." || trimmed == u"..")
        return std::nullopt;
    for (const QString &root : searchRoots) {
        const QString candidate = root + u'/' + trimmed;
        if (QFileInfo(candidate).isDir())
            return standardizedPath(candidate);
    }
    return std::nullopt;
}

bool hasAuthoritativeProjectContext(const std::optional<CodexThreadInfo> &threadInfo,
                                    const std::optional<QString> &projectPath)
{
    // A project name by itself is not enough; it takes a thread or a path that is not blank.
    return threadInfo || (projectPath && !projectPath->trimmed().isEmpty());
}

// Blank parts are dropped, so no stray separator remains: the source "pointer row" gives "Codex
// window readable · pointer row", and no source gives the base alone.
QString resolverStatusText(const QString &base, const std::optional<QString> &chatTitleSource)
{
    QStringList parts;
    if (const QString trimmed = base.trimmed(); !trimmed.isEmpty())
        parts.append(trimmed);
    if (chatTitleSource) {
        if (const QString trimmed = chatTitleSource->trimmed(); !trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace qm::CodexFocusRefresh
