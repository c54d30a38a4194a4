/*
 * Runs a table of argument lists and values of one environment variable through resolveRuntimeMode
 * and compares the mode that comes back. The rows pin that a matching argument or a switched-on
 * variable is enough by itself to select the service, and that near misses of either kind still
 * give app.
 */
#include "app/quillmarsh_runtime_mode.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(QuillmarshRuntimeMode, FlagOrSwitchedOnVariableSelectsTheService)
{
    using enum QuillmarshRuntimeMode;
    struct Case {
        QStringList arguments;
        // std::nullopt leaves the variable out of the map, while QString() inserts it with an
        // empty value; both must give app.
        std::optional<QString> variable;
        QuillmarshRuntimeMode expected;
    };
    const QString program = QStringLiteral("/usr/bin/quillmarsh");
    // For the variable, case and surrounding white space do not matter, so " YES\n" switches it
    // on, but 2, y and enabled do not. The last row shows that a 0 there does not cancel the
    // argument.
    const Case cases[] = {
        {{program}, std::nullopt, app},
        {{program, QStringLiteral("--api-service")}, std::nullopt, compilerAPIService},
        {{program, QStringLiteral("--verbose"), QStringLiteral("--compiler-api-service")}, std::nullopt, compilerAPIService},
        // Any element counts, the program path included; only exact elements do.
        {{QStringLiteral("--compiler-api-service")}, std::nullopt, compilerAPIService},
        {{program, QStringLiteral("--compiler-api-service=1")}, std::nullopt, app},
        {{program, QStringLiteral("--API-SERVICE")}, std::nullopt, app},
        {{program}, QStringLiteral(" YES\n"), compilerAPIService},
        {{program}, QStringLiteral("ON"), compilerAPIService},
        {{program}, QStringLiteral("true"), compilerAPIService},
        {{program}, QStringLiteral("1"), compilerAPIService},
        {{program}, QStringLiteral("2"), app},
        {{program}, QStringLiteral("y"), app},
        {{program}, QStringLiteral("enabled"), app},
        {{program}, QString(), app},
        {{program, QStringLiteral("--api-service")}, QStringLiteral("0"), compilerAPIService},
    };
    for (const Case &c : cases) {
        // Built anew for each row, so a variable set by one row cannot reach the next.
        QMap<QString, QString> environment{{QStringLiteral("HOME"), QStringLiteral("/home/me")}};
        if (c.variable)
            environment.insert(QStringLiteral("QUILLMARSH_COMPILER_API_SERVICE"), *c.variable);
        EXPECT_EQ(resolveRuntimeMode(c.arguments, environment), c.expected)
            << c.arguments.join(u' ').toStdString() << " / " << c.variable.value_or(QStringLiteral("<unset>")).toStdString();
    }
    EXPECT_EQ(resolveRuntimeMode({program}, {}), app);
}

} // namespace
} // namespace qm
