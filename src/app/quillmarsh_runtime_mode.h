#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qm {

// The two ways the one executable runs: the sidebar application or the headless
// compiler API service. Decided once, before any Qt application object exists.
enum class QuillmarshRuntimeMode { app, compilerAPIService };

// From the arguments (program path included) and the environment: an element exactly
// "--compiler-api-service" or "--api-service" selects the service; otherwise
// QUILLMARSH_COMPILER_API_SERVICE switched on does.
QuillmarshRuntimeMode resolveRuntimeMode(const QStringList &arguments, const QMap<QString, QString> &environment);

// The process environment as a map, read without a Qt application object.
QMap<QString, QString> processEnvironmentMap();

} // namespace qm
