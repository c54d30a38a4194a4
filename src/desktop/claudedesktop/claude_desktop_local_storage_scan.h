#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

namespace qm {

// What one file of Claude Desktop's local storage (a LevelDB folder, read as text)
// says about its sessions. Identifiers keep the order they were found in; the selected
// folders are trimmed and standardised, each once, and not yet resolved against the
// disk (that depends on the disk, not on the file).
struct ClaudeDesktopLocalStorageScan {
    QStringList cliSessionIDs;
    QStringList currentSessionIDs;
    QStringList localSessionIDs;
    QStringList selectedFolders;

    bool operator==(const ClaudeDesktopLocalStorageScan &) const = default;
};

ClaudeDesktopLocalStorageScan scanClaudeDesktopLocalStorage(QStringView text);

// The text of a local-storage file: valid UTF-8 decoded, every other byte U+FFFD.
// LevelDB frames its records with binary headers and compresses whole blocks, so most
// bytes are not text; Qt's decoder takes a slow path for each of them, this one does
// not (a few milliseconds for a megabyte of noise).
QString decodeLocalStorageText(QByteArrayView bytes);

// Selected folders in forms the strict "selectedFolder" pattern misses: after each
// occurrence of `marker`, the first known root ("/home/", the home folder, "/Users/",
// "/private/var/", "/var/", "/tmp/") within the next 220 characters, up to a quotation
// mark, a control character or an undecodable byte. Distinct, in order of discovery.
QStringList looseSelectedPaths(QStringView text, QStringView marker);

// Paths in local storage may be cut short: a path that does not exist but whose parent
// holds exactly one folder whose name begins with its last component becomes that
// folder. Anything else comes back unchanged.
QString resolveExistingPathOrUniquePrefix(const QString &path);

} // namespace qm
