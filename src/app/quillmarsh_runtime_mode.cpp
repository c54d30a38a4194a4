/*
 * Picks the run mode from plain lists and maps passed in, so the decision itself never touches the
 * process.
 */
#include "app/quillmarsh_runtime_mode.h"

#include "base/environment_switch.h"

#include <QtCore/QProcessEnvironment>

namespace qm {

QuillmarshRuntimeMode resolveRuntimeMode(const QStringList &arguments, const QMap<QString, QString> &environment)
{
    // Arguments win: with "--api-service" given, the variable is not consulted, even if it is
    // switched off.
    for (const QString &argument : arguments) {
        if (argument == u"--compiler-api-service" || argument == u"--api-service")
            return QuillmarshRuntimeMode::compilerAPIService;
    }
    const auto value = environment.constFind(QStringLiteral("QUILLMARSH_COMPILER_API_SERVICE"));
    // An unset variable means the application; only a set one has its value interpreted.
    if (value == environment.constEnd())
        return QuillmarshRuntimeMode::app;
    return environmentSwitchValueIsOn(*value) ? QuillmarshRuntimeMode::compilerAPIService
                                              : QuillmarshRuntimeMode::app;
}

QMap<QString, QString> processEnvironmentMap()
{
    // A snapshot: later changes to the environment do not show in it.
    QMap<QString, QString> map;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &key : environment.keys())
        map.insert(key, environment.value(key));
    return map;
}

} // namespace qm
