#pragma once

// Reading side of the hook-context file that the managed tmux hooks rewrite on every
// pane selection, window selection and client focus.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// The pane that just received focus, as the hook script recorded it.
struct HookContextPayload {
    std::optional<QString> eventName; // absent when the record carries none or an empty one
    QString clientTTY;
    QString paneID; // never empty
    QString sessionName;
    QString windowIndex;
    QString paneIndex;
    QString currentPath; // never empty
    QString currentCommand;

    bool operator==(const HookContextPayload &) const = default;
};

namespace HookContext {

// `~/.quillmarsh/hook-context`, then the legacy `~/.morvendale/hook-context`.
QStringList hookContextPaths();

// The first of `hookContextPaths()` at which something exists, or nullopt.
std::optional<QString> selectActiveHookContextPath();

// The file's whole content as text; nullopt when it cannot be read or is not UTF-8.
std::optional<QString> readHookContextText(const QString &path);

// The v2 form (header "quillmarsh-v2", then eight NUL-terminated fields) first, the
// older single-line "|" form second; nullopt when neither gives a record with a pane
// id and a path.
std::optional<HookContextPayload> parseHookContextPayload(QStringView text);
std::optional<HookContextPayload> parseV2HookContextPayload(QStringView text);

// How many fields a record has, for the diagnostic line of an unreadable file: the
// NUL-separated pieces of a v2 text (header and the piece after the final NUL
// included, so a good file gives 10), else the "|"-separated pieces of the trimmed text.
qsizetype hookContextFieldCount(QStringView text);

// The pane id of a pane token ("%3|/path" gives "%3"), or nullopt.
std::optional<QString> paneID(const std::optional<QString> &token);

} // namespace HookContext

} // namespace qm
