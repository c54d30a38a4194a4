#pragma once

// Tells the pane poll as soon as the managed tmux hook has rewritten the hook-context
// file, so a focus change does not wait for the next tick of the pane timer. Watches
// the files and their folders: a file written in place reports on its own watch, and
// one replaced by a rename (or created later) shows in its folder, after which the
// file is watched again under its new inode; other entries of the folder are ignored. Events are coalesced: a burst (the
// truncation and the writes of one rewrite) gives one `changed()`, a few milliseconds
// after it began, so the poll reads the finished record.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>

class QFileSystemWatcher;
class QTimer;

namespace qm {

class HookContextWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int settleMilliseconds = 10;

    // Watches each of `filePaths` and its folder, where they exist.
    explicit HookContextWatcher(QStringList filePaths, QObject *parent = nullptr);
    ~HookContextWatcher() override;

    // Adds what is missing: a folder or file that appeared since, a file now at
    // another inode (replaced by a rename). Cheap: a few stat calls.
    void rearm();

    // What is watched now, for tests.
    QStringList watchedFiles() const;
    QStringList watchedFolders() const;

signals:
    void changed();

private:
    void noteEvent();
    void noteFolderEvent();
    void settle();

    const QStringList m_filePaths;
    QFileSystemWatcher *m_watcher;
    QTimer *m_settleTimer;
    // The inode each watched file had when its watch was added.
    QHash<QString, quint64> m_watchedInodes;
};

} // namespace qm
