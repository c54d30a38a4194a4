#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace qm {

// How AtomicFile writes one file.
struct AtomicFileOptions {
    // The new file's mode, over the rules of AtomicFile (the API token is 0600 wherever it is).
    std::optional<unsigned> mode;
    // Also sync the folder after the rename, so the replacement itself outlives a power
    // cut: for the user's own files, such as ~/.tmux.conf. A sync that fails (an I/O
    // error) comes after the rename: the file holds the new content then, and replace()
    // says so (see Outcome); write() counts it as a failure.
    bool syncFolder = false;
};

// The one way the program replaces a file it writes: the bytes go to a new temporary
// file in the same folder, every write, the sync to disk and the close are checked, and
// only then is the temporary renamed over the file. On any failure up to the rename (a
// full disk, a quota, an I/O error) the old file stays as it was, the temporary is
// removed and the reason comes back; a failure is never reported as success. The one
// step after the rename, the folder's sync that Options::syncFolder asks for, cannot undo
// it: when that fails the new content is in place, and replace() tells this apart.
//
// A symlink is followed: its final target is replaced and the link stays. A file in a
// per-user data folder is made 0600 before a byte is written; elsewhere an existing
// file keeps its mode and a new one gets the usual mode (0666 less the umask). An
// existing file that is not writable is refused, as an editor would.
//
// The temporary is named "." + the file's name + "." + 32 hex digits + ".tmp" and is
// locked (flock) from its creation until it is renamed or removed. A process killed in
// between leaves it behind unlocked: removeLeftovers() takes such files away at the next
// start, while the temporary of a write under way in another process stays.
class AtomicFile {
public:
    using Options = AtomicFileOptions;

    // What a write came to: `replaced` when the file holds the new bytes, and `error` the
    // reason of a failure. Both at once when only the folder's sync after the rename
    // failed: the change is made, but a power cut may still take it back.
    struct Outcome {
        bool replaced = false;
        std::optional<QString> error;

        bool replacedButNotSynced() const { return replaced && error.has_value(); }
        bool operator==(const Outcome &) const = default;
    };

    // Replaces `path` with `bytes`. The folder must exist.
    static Outcome replace(const QString &path, const QByteArray &bytes, const Options &options = {});
    // replace() for callers to whom any failure is one: nothing on success, else the
    // reason ("No space left on device"), also when only the folder's sync failed.
    static std::optional<QString> write(const QString &path, const QByteArray &bytes, const Options &options = {});

    // Holds the lock of one temporary file, and releases it when it goes.
    class TemporaryLock {
    public:
        TemporaryLock() = default;
        explicit TemporaryLock(int descriptor) : m_descriptor(descriptor) {}
        TemporaryLock(TemporaryLock &&other) noexcept;
        TemporaryLock &operator=(TemporaryLock &&other) noexcept;
        ~TemporaryLock();

    private:
        int m_descriptor = -1;
    };

    // For callers that place the file themselves (swapping it with the old one): the
    // checked temporary file beside `path`, which the caller then owns and removes.
    // Keep this until the file is placed or removed: while it holds the lock, another
    // process's start leaves the file alone.
    struct Temporary {
        QString path; // empty on failure
        QString error;
        TemporaryLock lock;
    };
    static Temporary writeTemporaryBeside(const QString &path, const QByteArray &bytes, const Options &options = {});

    // For the process's start: removes from `folder` (not from folders inside it) the
    // temporaries that writes killed before placing them left there. Only a regular file
    // of this user, with the exact name a temporary gets, that no live write holds
    // locked, is removed; anything else is left as it is.
    static void removeLeftovers(const QString &folder);

    // Syncs the names in `folder` (files renamed, made or removed there) to disk: 0, or
    // the system error that made it fail. A file system that cannot sync a folder at all
    // says so with EINVAL (or ENOTSUP); that counts as done, as there is nothing more to
    // wait for. Every other error (EIO) is a failure. The one rule for every folder sync
    // of the program.
    static int syncFolder(const QString &folder);
    // What the rule makes of the error a folder's fsync returned: 0 for a sync that
    // counts as done, else the error.
    static int folderSyncResult(int error);

    // The steps a write goes through, for tests that make one fail or stop there.
    enum class Step { create, write, sync, close, rename, syncFolder };

    // Test seam: while one is alive, the writes of `path` (the file a link ends at), or
    // with an empty path every write in the process, fail at `step` with the system
    // error `error` (ENOSPC, EIO, ...), as the disk would have made them fail.
    class InjectedFailure {
    public:
        InjectedFailure(Step step, int error, const QString &path = QString());
        ~InjectedFailure();
        InjectedFailure(const InjectedFailure &) = delete;
        InjectedFailure &operator=(const InjectedFailure &) = delete;
    };

    // Test seam: while one is alive, every write in the process calls `reached(step)`
    // as it comes to a step, before taking it, so that a test program can end itself
    // there (as kill -9 would) or wait there holding what a write holds at that point.
    class StepWatch {
    public:
        explicit StepWatch(std::function<void(Step)> reached);
        ~StepWatch();
        StepWatch(const StepWatch &) = delete;
        StepWatch &operator=(const StepWatch &) = delete;
    };
};

// What the action that asked for a write says when it failed: "Not saved: " and the
// reason ("No space left on device").
QString notSavedText(const QString &reason);

} // namespace qm
