#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

// Records that tmux prints through a -F format: fields joined by tabs, one record a
// line. A session name cannot hold either (tmux writes a tab or line feed in a name as
// "\t" or "\n"), but a folder or a command can hold both, and "|" as well; so such
// fields are written escaped and read back as they were. (tmux's #{q:} leaves tabs and
// line feeds as they are.)
namespace qm::TmuxFormatFields {

// The format of `variable` (such as "pane_current_path") with backslashes doubled and
// tabs and line feeds written as \t and \n.
QString escaped(QStringView variable);
// The formats joined by tabs.
QString record(const QStringList &formats);
// A field printed by an escaped() format, as it was.
QString unescaped(QStringView field);
// The fields of one record line; empty fields kept.
QList<QStringView> fields(QStringView line);

} // namespace qm::TmuxFormatFields
