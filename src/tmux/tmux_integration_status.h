#pragma once

// What the setup screens show about the managed tmux integration: a verdict, the facts
// it rests on, six checks and one sentence on what to do next.

#include "base/date.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

struct TmuxIntegrationCheck {
    // Raw values are the case names.
    enum class State { pass, warning, fail, info };

    QString id; // identity in lists: "tmux", "config", "assets", "server", "hooks", "events"
    QString title;
    QString detail;
    State state = State::info;

    bool operator==(const TmuxIntegrationCheck &) const = default;
};

struct TmuxIntegrationStatus {
    // Raw values are the case names.
    enum class State { installed, notInstalled, legacyInstalled, partial, tmuxMissing };

    State state = State::notInstalled;
    std::optional<QString> tmuxVersion; // `tmux -V`, trimmed; absent when it failed
    bool managedBlockPresent = false;
    bool legacyBlockPresent = false;
    bool integrationConfPresent = false;
    bool updateScriptPresent = false;
    bool tmuxServerRunning = false;
    bool hooksLoadedInServer = false; // the running server has our hooks and focus events on
    std::optional<Date> hookContextUpdatedAt; // last write of `~/.quillmarsh/hook-context`
    QList<TmuxIntegrationCheck> checks;       // six after a detection
    std::optional<QString> nextStepText;

    // The placeholder before the first detection: not installed, no facts, no checks.
    static TmuxIntegrationStatus unknown() { return {}; }

    bool operator==(const TmuxIntegrationStatus &) const = default;
};

QString rawValue(TmuxIntegrationCheck::State state);
std::optional<TmuxIntegrationCheck::State> tmuxIntegrationCheckStateFromRawValue(QStringView raw);
QString rawValue(TmuxIntegrationStatus::State state);
std::optional<TmuxIntegrationStatus::State> tmuxIntegrationStatusStateFromRawValue(QStringView raw);

// Derives the state, the checks and the next step from the facts of `facts` (its
// state, checks and next step are ignored); tmux counts as installed when the version
// is present. `now` decides whether the last hook event is recent; its time is written
// in the default locale's short time format.
TmuxIntegrationStatus evaluateTmuxIntegrationStatus(const TmuxIntegrationStatus &facts, Date now);

} // namespace qm
