#include "models/detected_binary.h"

namespace qm {

QString rawValue(DetectedBinary binary)
{
    switch (binary) {
    case DetectedBinary::claudeCode: return QStringLiteral("claude");
    case DetectedBinary::codex: return QStringLiteral("codex");
    case DetectedBinary::openCode: return QStringLiteral("opencode");
    case DetectedBinary::geminiCLI: return QStringLiteral("gemini");
    case DetectedBinary::t3Code: return QStringLiteral("t3code");
    case DetectedBinary::unknown: break;
    }
    return QStringLiteral("unknown");
}

std::optional<DetectedBinary> detectedBinaryFromRawValue(QStringView raw)
{
    for (DetectedBinary binary : {DetectedBinary::claudeCode, DetectedBinary::codex, DetectedBinary::openCode,
                                  DetectedBinary::geminiCLI, DetectedBinary::t3Code, DetectedBinary::unknown}) {
        if (raw == rawValue(binary))
            return binary;
    }
    return std::nullopt;
}

} // namespace qm
