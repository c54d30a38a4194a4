#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <optional>

namespace qm {

// The frontmost Codex Desktop window: which window, thread and local project it
// shows, the labels it displays and the draft being typed. Equality compares all
// eleven fields.
struct CodexWindowContext {
    quint32 windowID = 0;
    std::optional<QString> threadID;
    std::optional<QString> chatTitle;
    std::optional<QString> projectName;
    std::optional<QString> projectPath;
    std::optional<QString> branch;
    std::optional<QString> model;
    std::optional<QString> reasoningEffort;
    std::optional<QString> sandboxMode;
    std::optional<QString> workMode;
    std::optional<QString> inputDraft;

    QString projectDisplayName() const;
    // Shown after "Focused " and in the timeline; nothing is trimmed.
    QString displayTitle() const;
    // The identity of a Codex focus, as the focus history stores it.
    QString focusIdentifier() const;

    // Absent fields have no key; "windowID" is required when reading.
    QJsonObject toJson() const;
    static std::optional<CodexWindowContext> fromJson(const QJsonObject &object);

    bool operator==(const CodexWindowContext &) const = default;
};

size_t qHash(const CodexWindowContext &context, size_t seed = 0) noexcept;

} // namespace qm
