#include "platform/application_aliases.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(ApplicationWindowAliases, AgentApplicationsByEitherHalfOfTheirClassIgnoringCase)
{
    struct Case {
        QString instanceName;
        QString className;
        QString id;
    };
    const Case cases[] = {
        {"claude", "Claude", "com.anthropic.claudefordesktop"},
        {"xterm", "CLAUDE", "com.anthropic.claudefordesktop"},
        {"claude-desktop", "Electron", "com.anthropic.claudefordesktop"},
        {"codex", "Codex", "com.openai.codex"},
        {"Codex-Desktop", "electron", "com.openai.codex"},
        {"t3 code", "Electron", "com.t3tools.t3code"},
        {"t3code", "t3code", "com.t3tools.t3code"},
        {"electron", "T3-Code", "com.t3tools.t3code"},
        {"quillmarsh", "Quillmarsh", "com.kestov.quillmarsh"},
        {"kitty", "kitty", "net.kovidgoyal.kitty"},
        // Only whole names count; anything else is its class.
        {"claude-code", "XTerm", "XTerm"},
        {"", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(applicationIDForWindow(c.instanceName, c.className), c.id)
            << c.instanceName.toStdString() << " / " << c.className.toStdString();
    EXPECT_EQ(applicationName(QStringLiteral("com.t3tools.t3code")), QStringLiteral("T3 Code"));
}

} // namespace
} // namespace qm
