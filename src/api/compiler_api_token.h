#pragma once

#include <QtCore/QString>
#include <optional>

namespace qm {

// The bearer token of the compiler API, kept in "compiler-api-token" in the per-user
// folder, readable by the owner only. The listener makes it as it opens, so that a
// client finds it before its first request. The file is read again for every request,
// so the sidebar application and the background service always agree on it, and a
// token that a user writes into the file by hand is used as it stands.
namespace CompilerAPIToken {

// The token file in the per-user folder (the folder is created on the way).
QString tokenFilePath();

// The token to require now: the file's trimmed content while the file is a private
// regular file with content, else a freshly written token; nullopt when no usable
// file can be made. Safe from any thread: one lock serialises the callers.
std::optional<QString> loadOrCreate();
std::optional<QString> loadOrCreate(const QString &path);

// A regular file (a symbolic link does not count) owned by us whose mode grants
// nothing to group or others.
bool isRegularOwnerOnlyFile(const QString &path);

// 32 random bytes from the system's secure generator as 64 lower-case hex digits.
QString generate();

// Writes a new token to `path` through a private temporary file that is renamed into
// place, so the token is never readable by others, even briefly; returns it, or
// nullopt on failure.
std::optional<QString> regenerate(const QString &path);

// Compares the UTF-8 bytes of both tokens in time that depends only on the length.
bool matches(const QString &presented, const QString &required);

} // namespace CompilerAPIToken

} // namespace qm
