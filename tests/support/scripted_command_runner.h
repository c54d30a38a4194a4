#pragma once

#include "probes/command_runner.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace qm::test {

// A command runner for code that runs its commands on other threads: it records every
// call, answers the commands a test scripts, runs the others for real, and can hold
// chosen commands until the test lets them go. Copies of `runner()` stay safe after the
// object is gone; its destructor lets every held command go.
class ScriptedCommandRunner {
public:
    using Match = std::function<bool(const QStringList &arguments)>;
    using Answer = std::function<std::optional<CommandResult>(const QStringList &arguments)>;

    ScriptedCommandRunner();
    ~ScriptedCommandRunner();
    ScriptedCommandRunner(const ScriptedCommandRunner &) = delete;
    ScriptedCommandRunner &operator=(const ScriptedCommandRunner &) = delete;

    CommandRunner runner() const;

    // Commands for which `answer` gives a result get that result instead of running.
    void setAnswer(Answer answer);
    // Commands that `match` waits until release() (checked before the answer).
    void hold(Match match);
    void release();

    QList<QStringList> calls() const;
    int count(const Match &match) const;
    // Commands waiting in hold() now.
    int heldCount() const;

    // Matches argument lists that begin with `prefix`.
    static Match startsWith(const QStringList &prefix);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace qm::test
