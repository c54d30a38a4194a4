/*
 * Reads the layout files on demand and writes them late. Each scheduleWrite replaces the pending
 * content of its file and restarts the one timer both files share, so an edit to either postpones
 * both. The timer, the application's aboutToQuit and the destructor all end in flush, which
 * empties the pending slots and records each write's outcome. Reads go straight to the disk and do
 * not see content that is still pending.
 */
#include "store/module_layout_persistence.h"

#include "writable/writable_files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

namespace qm {

namespace {

// Encoding or writing failures leave the change in memory and the old file on disk. A
// file that could not be read or decoded (a newer version's, a hand edit) is moved aside
// rather than written over.
template <typename File>
std::optional<QString> writeLayoutFile(const std::optional<QString> &path, const File &file)
{
    // Nothing returned means no error, so an absent path counts as a success.
    if (!path)
        return std::nullopt;
    return writeDataFileKeepingUnreadable(
        *path, file.encoded(), [](const QByteArray &bytes) { return File::decode(bytes).has_value(); }, Date::now());
}

template <typename File>
std::optional<File> readLayoutFile(const std::optional<QString> &path)
{
    if (!path)
        return std::nullopt;
    const FileContents contents = readWholeFile(*path);
    if (contents.status != FileContents::Status::read)
        return std::nullopt;
    return File::decode(contents.bytes);
}

} // namespace

ModuleLayoutPersistence::ModuleLayoutPersistence(Paths paths, int writeDelayMilliseconds, QObject *parent)
    : QObject(parent), m_paths(std::move(paths))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(writeDelayMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ModuleLayoutPersistence::flush);
    // Without an application object only the timer and the destructor flush.
    if (auto *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &ModuleLayoutPersistence::flush);
}

ModuleLayoutPersistence::~ModuleLayoutPersistence()
{
    flush();
}

std::optional<PersistedProjectModuleConfiguration> ModuleLayoutPersistence::readModuleConfiguration() const
{
    return readLayoutFile<PersistedProjectModuleConfiguration>(m_paths.moduleConfig);
}

std::optional<PersistedModuleHeightConfiguration> ModuleLayoutPersistence::readModuleHeights() const
{
    return readLayoutFile<PersistedModuleHeightConfiguration>(m_paths.moduleHeights);
}

void ModuleLayoutPersistence::removeDisplayModeFile() const
{
    if (m_paths.moduleDisplayModes)
        QFile::remove(*m_paths.moduleDisplayModes);
}

void ModuleLayoutPersistence::scheduleWrite(PersistedProjectModuleConfiguration file)
{
    if (!m_paths.moduleConfig)
        return;
    m_pendingModules = std::move(file);
    // Starting a running timer begins its interval again: with 500 ms, edits at 0 and 300 ms lead
    // to one write at about 800 ms.
    m_timer.start();
}

void ModuleLayoutPersistence::scheduleWrite(PersistedModuleHeightConfiguration file)
{
    if (!m_paths.moduleHeights)
        return;
    m_pendingHeights = std::move(file);
    m_timer.start();
}

void ModuleLayoutPersistence::flush()
{
    m_timer.stop();
    if (!hasPendingWrites())
        return;
    // A copy, not a reference: lastWriteError() refers to a member that the writes below replace.
    const std::optional<QString> before = lastWriteError();
    // The slot is emptied before the write, so failed content is not tried again until the next
    // scheduleWrite.
    if (auto file = std::exchange(m_pendingModules, std::nullopt))
        m_modulesWriteError = writeLayoutFile(m_paths.moduleConfig, *file);
    if (auto file = std::exchange(m_pendingHeights, std::nullopt))
        m_heightsWriteError = writeLayoutFile(m_paths.moduleHeights, *file);
    if (lastWriteError() != before)
        emit lastWriteErrorChanged();
}

} // namespace qm
