/*
 * Reads the .desktop files of the applications folders into a list and looks entries up by file id
 * or window class. load walks the folders in order, gives each file id to the first file that has
 * it, and leaves it to parse whether that file yields an entry. The constructor then builds two
 * hashes that hold indexes into the list rather than pointers, so they stay right when a directory
 * is copied. find returns a pointer into the list, which is good only while that directory lives
 * and is not assigned to.
 */
#include "platform/desktop_application_directory.h"

#include "base/regular_file_reading.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QSet>

namespace qm {

namespace {

// At most this much of one file is read: entries are small, and a huge file is no entry.
constexpr qint64 maximumFileSize = 256 * 1024;

// The unescaped value of a "Key=value" line (\s, \n, \t, \r, \\).
QString unescaped(QByteArrayView raw)
{
    // Trimmed before the escapes are resolved, so blanks written as \s at either end survive.
    QString value = QString::fromUtf8(raw).trimmed();
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out.append(value[i]);
            continue;
        }
        // An unknown escape loses its backslash: \; gives a semicolon, and a doubled backslash
        // gives one.
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's': out.append(u' '); break;
        case 'n': out.append(u'\n'); break;
        case 't': out.append(u'\t'); break;
        case 'r': out.append(u'\r'); break;
        default: out.append(next); break;
        }
    }
    return out;
}

} // namespace

DesktopApplicationDirectory::DesktopApplicationDirectory(const QList<DesktopApplicationEntry> &entries)
    : m_entries(entries)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // insert replaces, so of two entries with the same file id the later one is found; for a
        // window class the earlier one is. Lists from load hold each file id once.
        m_byFileID.insert(m_entries[i].fileID, i);
        if (!m_entries[i].startupWMClass.isEmpty() && !m_byWindowClass.contains(m_entries[i].startupWMClass))
            m_byWindowClass.insert(m_entries[i].startupWMClass, i);
    }
}

QStringList DesktopApplicationDirectory::standardDataFolders()
{
    QStringList folders;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or empty variable is not an absolute path either, so it takes the fallback too.
    folders.append(QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + QStringLiteral("/.local/share"));
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // The defaults stand in only for an unset or empty variable; a list of nothing but relative
    // folders adds no folder.
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &folder : dataDirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders.append(folder);
    }
    return folders;
}

DesktopApplicationDirectory DesktopApplicationDirectory::load(const QStringList &dataFolders)
{
    QList<DesktopApplicationEntry> entries;
    QSet<QString> seen;
    for (const QString &folder : dataFolders) {
        const QString root = folder + QStringLiteral("/applications");
        QDirIterator files(root, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The path below the root makes the id: kde/viewer.desktop becomes "kde/viewer" and
            // then "kde-viewer".
            QString fileID = QDir(root).relativeFilePath(path);
            fileID.chop(int(qstrlen(".desktop")));
            fileID.replace(u'/', u'-');
            // An earlier folder's file of the same id hides this one, also a hidden one.
            if (seen.contains(fileID))
                continue;
            // Claimed before the file is read, so a file that is too large or that parse rejects
            // still hides those of later folders.
            seen.insert(fileID);
            const std::optional<FileHead> file = readFileHead(path, maximumFileSize);
            // A truncated file is dropped whole, since its cut-off part could hold a line that
            // changes the result, such as Hidden=true.
            if (!file || file->truncated)
                continue;
            if (auto entry = parse(file->bytes, fileID))
                entries.append(std::move(*entry));
        }
    }
    return DesktopApplicationDirectory(entries);
}

std::optional<DesktopApplicationEntry> DesktopApplicationDirectory::parse(const QByteArray &contents,
                                                                          const QString &fileID)
{
    DesktopApplicationEntry entry;
    entry.fileID = fileID;
    bool inMainGroup = false;
    bool application = false;
    for (QByteArrayView line : contents.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // Only the first group is the entry; actions and the rest follow it.
            if (inMainGroup)
                break;
            // A different group in front of the entry leaves this false, and its lines are skipped
            // until the right header comes.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        // Lines without "=" or with nothing before it carry no key.
        if (equals <= 0)
            continue;
        // Only the first "=" splits the line, so a value may contain more of them. Keys are
        // compared whole, so a translated "Name[de]" does not replace "Name"; a repeated key takes
        // its last value.
        const QByteArrayView key = line.first(equals).trimmed();
        const QByteArrayView value = line.sliced(equals + 1);
        if (key == "Type")
            application = value.trimmed() == "Application";
        else if (key == "Name")
            entry.name = unescaped(value);
        else if (key == "Icon")
            entry.icon = unescaped(value);
        else if (key == "StartupWMClass")
            entry.startupWMClass = unescaped(value);
        else if (key == "Hidden" && value.trimmed() == "true")
            return std::nullopt;
    }
    // Checked after the loop because the keys may come in any order.
    if (!application || entry.name.isEmpty())
        return std::nullopt;
    return entry;
}

const DesktopApplicationEntry *DesktopApplicationDirectory::find(const QString &applicationID,
                                                                 const QString &windowClass) const
{
    // The file id goes first: a window class is consulted only when no entry has that id.
    if (const auto found = m_byFileID.constFind(applicationID); found != m_byFileID.cend())
        return &m_entries[*found];
    if (const auto found = m_byWindowClass.constFind(windowClass); !windowClass.isEmpty() && found != m_byWindowClass.cend())
        return &m_entries[*found];
    return nullptr;
}

} // namespace qm
