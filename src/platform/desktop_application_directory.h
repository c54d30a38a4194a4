#pragma once

// The installed applications as the desktop lists them: the .desktop files of the
// applications folders under the XDG data folders. An application's entry is found by
// its file id (the logical application id, "org.gnome.Terminal") or by the window
// class it declares (StartupWMClass). Reading the folders touches the disk: load once,
// off the main thread, and hand the result around.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct DesktopApplicationEntry {
    // The file's path below applications/ with "/" as "-", without ".desktop".
    QString fileID;
    QString name;
    // An icon theme name or an absolute file path; empty when none.
    QString icon;
    QString startupWMClass;

    bool operator==(const DesktopApplicationEntry &) const = default;
};

class DesktopApplicationDirectory {
public:
    DesktopApplicationDirectory() = default;
    explicit DesktopApplicationDirectory(const QList<DesktopApplicationEntry> &entries);

    // XDG_DATA_HOME (else ~/.local/share), then XDG_DATA_DIRS (else /usr/local/share and
    // /usr/share); relative entries are ignored as XDG says.
    static QStringList standardDataFolders();
    // The entries of <folder>/applications of each folder; for a file id found in
    // several folders the earlier folder's file counts.
    static DesktopApplicationDirectory load(const QStringList &dataFolders);
    // The [Desktop Entry] group of an application file; none for another type, a file
    // hidden by the user ("Hidden=true") or one without a name.
    static std::optional<DesktopApplicationEntry> parse(const QByteArray &contents, const QString &fileID);

    // The entry whose file id is `applicationID`, else the one whose StartupWMClass is
    // `windowClass`; null when none is.
    const DesktopApplicationEntry *find(const QString &applicationID, const QString &windowClass) const;
    qsizetype size() const { return m_entries.size(); }

private:
    QList<DesktopApplicationEntry> m_entries;
    QHash<QString, qsizetype> m_byFileID;
    QHash<QString, qsizetype> m_byWindowClass;
};

} // namespace qm
