#pragma once

#include "probes/command_runner.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qm::test {

// Writes `content` to `path`, creating the folders on the way; fails the test on error.
void writeFile(const QString &path, const QByteArray &content);
QByteArray readFile(const QString &path);
// A new empty folder below the test root.
QString makeTempFolder(const QString &prefix = QStringLiteral("dir"));
// The path of a checked-in fixture under tests/fixtures.
QString fixturePath(const QString &relativePath);

// Runs `script` with /bin/sh in `folder` (the test root when empty) through the
// shared runner; for building fixtures such as git repositories.
CommandResult shell(const QString &script, const QString &folder = QString(), double timeout = 60);
// Like shell(), but fails the test when the script exits non-zero.
QString shellOk(const QString &script, const QString &folder = QString(), double timeout = 60);

} // namespace qm::test
