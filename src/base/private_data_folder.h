#pragma once

#include <QtCore/QString>

// The per-user data folders (`~/.quillmarsh`, and the folder a test run uses in its
// place) hold project paths, commands and the API token: they are the user's alone.
// The folders are made 0700 and every file written in them 0600 (the hook script 0700),
// whatever the umask; other folders keep their usual modes.
namespace qm::PrivateDataFolder {

// Whether `path` is one of the data folders or lies inside one (the text of the path,
// made absolute and clean, is compared; links are not followed).
bool contains(const QString &path);

// Creates `folder` with any missing parents; the data folders and the folders inside
// them are made 0700. False when it does not exist afterwards.
bool makeFolder(const QString &folder);

// For the process's start: a data folder that exists and is ours, and what it directly
// holds that is ours, lose the rights of group and others (files written before these
// modes); the owner's own rights stay as they are, so a folder the user made
// unwritable stays unwritable.
void tightenExisting();

// For the process's start: the temporary files that writes of ours left in the data
// folders, when their process was killed before placing them, are removed (see
// AtomicFile::removeLeftovers). Only their own level: no write of ours goes to a folder
// inside them, which may hold anything the user keeps there.
void removeLeftoverTemporaries();

} // namespace qm::PrivateDataFolder
