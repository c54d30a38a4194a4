#pragma once

// What a project declares in the package manifests of its top-level folder (npm, Swift
// Package Manager, pip, Python project metadata, Go modules, Cargo, Bundler), read with
// light line rules rather than full parsers. A missing or malformed manifest gives
// nothing; it never stops the others.

#include "models/tmux_models.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <optional>

namespace qm {

// Every manifest in a fixed order, duplicates (same ecosystem and exact name) dropped,
// the first `maxEntries` kept.
QList<DependencyEntry> loadDependencies(const QString &projectPath, int maxEntries);

// Each reads one manifest file; missing or unreadable gives an empty list.
QList<DependencyEntry> parsePackageJSON(const QString &filePath);
QList<DependencyEntry> parseSwiftPackage(const QString &filePath);
QList<DependencyEntry> parseRequirementsTxt(const QString &filePath);
QList<DependencyEntry> parsePyprojectToml(const QString &filePath);
QList<DependencyEntry> parseGoMod(const QString &filePath);
QList<DependencyEntry> parseCargoToml(const QString &filePath);
QList<DependencyEntry> parseGemfile(const QString &filePath);

// The same rules over a manifest's content.
QList<DependencyEntry> parsePackageJSONContent(QByteArrayView json);
QList<DependencyEntry> parseSwiftPackageContent(QStringView text);
QList<DependencyEntry> parseRequirementsTxtContent(QStringView text);
QList<DependencyEntry> parsePyprojectTomlContent(QStringView text);
QList<DependencyEntry> parseGoModContent(QStringView text);
QList<DependencyEntry> parseCargoTomlContent(QStringView text);
QList<DependencyEntry> parseGemfileContent(QStringView text);

// The text of the first match's first capture group; nothing when the pattern does not
// compile, does not match, or its group took no part.
std::optional<QString> firstMatch(const QString &pattern, const QString &text);

} // namespace qm
