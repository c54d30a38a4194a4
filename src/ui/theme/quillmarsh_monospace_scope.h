#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <array>
#include <optional>

namespace qm {

// Where monospace text may be used; each scope has its own switch in the settings.
enum class QuillmarshMonospaceScope { diffViews, sourceViews, fileExplorer, gitMetadata };

inline constexpr std::array<QuillmarshMonospaceScope, 4> kAllQuillmarshMonospaceScopes{
    QuillmarshMonospaceScope::diffViews, QuillmarshMonospaceScope::sourceViews,
    QuillmarshMonospaceScope::fileExplorer, QuillmarshMonospaceScope::gitMetadata};

QString rawValue(QuillmarshMonospaceScope scope);
std::optional<QuillmarshMonospaceScope> quillmarshMonospaceScopeFromRawValue(QStringView raw);

} // namespace qm
