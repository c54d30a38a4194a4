#pragma once

#include <QtCore/QString>

namespace qm {

// The per-user data folder and the legacy folder of the earlier version. A test run
// is kept away from the user's real data: both move under the temporary folder.
// Only the token file, the diagnostics files and the focus-history and daily-activity
// stores go through here; every other file finds `~/.quillmarsh` directly.
namespace QuillmarshStoragePaths {

// `~/.quillmarsh` (or `$TMPDIR/quillmarsh-tests`); created (0700) on every read, errors ignored.
QString quillmarshDirectoryPath();
// The same path, nothing created.
QString quillmarshDirectoryPathWithoutCreating();
// `~/.morvendale` (or `$TMPDIR/morvendale-tests`); never created.
QString legacyMorvendaleDirectoryPath();

// A test run is recognised by the three keys of the original test harness, plus
// QUILLMARSH_TEST_RUN, which our test runner sets.
bool isRunningUnderTests();

} // namespace QuillmarshStoragePaths

// `~/.quillmarsh` without the test-run redirect, for the files whose owners locate
// the folder directly.
QString quillmarshHomeDirectoryPath();

} // namespace qm
