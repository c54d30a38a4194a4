#pragma once

#include <QtCore/QString>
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
} // namespace DetectedBinaryDetection

} // namespace qm
