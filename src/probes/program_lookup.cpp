/*
 * Finds the file that a command name stands for on the merged PATH and remembers the names found.
 * One PathContext, for the inherited PATH last asked about, is current; another value replaces it
 * together with its remembered names. find takes the context under the mutex, checks files on disk
 * without it, and locks again to record the outcome.
 */
#include "probes/program_lookup.h"

#include "probes/command_execution_environment.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <cerrno>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qm::ProgramLookup {

namespace {

// What is known for one value of the inherited PATH.
struct PathContext {
    std::optional<QByteArray> inheritedPath;
    QByteArray pathEntry;
    std::vector<QByteArray> folders;
    // The other fields are not changed once contextFor has published the context, which is why
    // find may walk `folders` without the lock.
    QHash<QByteArray, QByteArray> found; // guarded by the lookup's mutex
};

std::mutex &lookupMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<PathContext> &currentContext()
{
    static std::shared_ptr<PathContext> context;
    return context;
}

// Call with the mutex held.
std::shared_ptr<PathContext> contextFor(const std::optional<QByteArray> &inheritedPath)
{
    std::shared_ptr<PathContext> &current = currentContext();
    // An unset PATH and an empty one count as different values.
    if (current && current->inheritedPath == inheritedPath)
        return current;
    auto context = std::make_shared<PathContext>();
    context->inheritedPath = inheritedPath;
    const QByteArray merged =
        CommandExecutionEnvironment::mergedPath(inheritedPath ? std::optional(QString::fromLocal8Bit(*inheritedPath))
                                                              : std::nullopt)
            .toLocal8Bit();
    context->pathEntry = "PATH=" + merged;
    for (const QByteArray &folder : merged.split(':'))
        context->folders.push_back(folder);
    // A find still under way holds its own pointer to the previous context, which therefore lives
    // until that call is done.
    current = context;
    return context;
}

bool isExecutableFile(const QByteArray &path, bool &denied)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file passes as one.
    if (::stat(path.constData(), &status) != 0) {
        // A folder on the way that may not be searched counts as a refusal, as in execvp.
        if (errno == EACCES)
            denied = true;
        return false;
    }
    // Running a folder, or a file without the right to run it, is refused (EACCES).
    if (!S_ISREG(status.st_mode) || ::access(path.constData(), X_OK) != 0) {
        denied = true;
        return false;
    }
    return true;
}

} // namespace

Found find(const QByteArray &name, const std::optional<QByteArray> &inheritedPath)
{
    // Returned without looking at the disk: error 0 here does not mean that the file exists.
    if (name.contains('/'))
        return {name, 0};
    if (name.isEmpty())
        return {{}, ENOENT};

    std::shared_ptr<PathContext> context;
    QByteArray known;
    {
        const std::lock_guard lock(lookupMutex());
        context = contextFor(inheritedPath);
        known = context->found.value(name);
    }
    bool denied = false;
    if (!known.isEmpty() && isExecutableFile(known, denied))
        return {known, 0};

    // The check of the remembered path may have set the flag. Only refusals met in the walk below
    // may decide the error.
    denied = false;
    for (const QByteArray &folder : context->folders) {
        const QByteArray candidate = folder + '/' + name;
        // A refused file does not end the walk, as a later folder may hold one that runs.
        if (!isExecutableFile(candidate, denied))
            continue;
        const std::lock_guard lock(lookupMutex());
        // Goes into the context this call began with, so a path found for an earlier PATH cannot
        // end up among the names of a newer one.
        context->found.insert(name, candidate);
        return {candidate, 0};
    }
    const std::lock_guard lock(lookupMutex());
    // Nothing was found, so a remembered path that no longer passes the check is dropped as well.
    context->found.remove(name);
    return {{}, denied ? EACCES : ENOENT};
}

QByteArray pathEntry(const std::optional<QByteArray> &inheritedPath)
{
    const std::lock_guard lock(lookupMutex());
    // The result is copied before the lock is released.
    return contextFor(inheritedPath)->pathEntry;
}

void forget(const QByteArray &name, const std::optional<QByteArray> &inheritedPath)
{
    const std::lock_guard lock(lookupMutex());
    contextFor(inheritedPath)->found.remove(name);
}

} // namespace qm::ProgramLookup
