#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// The coding agent found in a tmux pane. Raw values are what is stored and served.
enum class DetectedBinary { claudeCode, codex, openCode, geminiCLI, t3Code, unknown };

QString rawValue(DetectedBinary binary);
std::optional<DetectedBinary> detectedBinaryFromRawValue(QStringView raw);

namespace DetectedBinaryDetection {
// The agent a command line names, or nullopt (never `unknown`).
std::optional<DetectedBinary> detect(QStringView commandLine);
// A short, never empty label for whatever a command line runs ("vite", "Terminal").
QString normalizedCommandLabel(QStringView commandLine);
// The lowercase words both of the above look at, without duplicates, in order of first
// appearance: each token, its last path component, the parts between "/" and "\",
// each without its extension, and their runs of letters and digits.
QStringList detectionCandidates(QStringView commandLine);
} // namespace DetectedBinaryDetection

} // namespace qm
