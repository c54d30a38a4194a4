#include "probes/dependency_manifests.h"

#include "base/localized_case_insensitive_order.h"
#include "base/regular_file_reading.h"
#include "probes/text_lines.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>

namespace qm {

namespace {

// The manifest's non-empty lines, trimmed of spaces and tabs.
QStringList manifestLines(QStringView text)
{
    QStringList lines;
    for (const QString &line : splitLines(text)) {
        const QStringView trimmed = trimmedSpacesAndTabs(line);
        if (!trimmed.isEmpty())
            lines.append(trimmed.toString());
    }
    return lines;
}

QList<DependencyEntry> parseTextFile(const QString &filePath, QList<DependencyEntry> (*parse)(QStringView))
{
    const std::optional<QString> text = readUtf8File(filePath);
    return text ? parse(*text) : QList<DependencyEntry>();
}

QStringList whitespacePieces(QStringView text)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    return text.toString().split(whitespace, Qt::SkipEmptyParts);
}

QString jsonValueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default: return QStringLiteral("null");
    }
}

// A requirement such as "fastapi>=0.110": the name up to the first comparison
// character or space, and the whole requirement as the version.
DependencyEntry pythonRequirement(const QString &requirement)
{
    static const QString stops = QStringLiteral("<>=!~ ");
    qsizetype end = 0;
    while (end < requirement.size() && !stops.contains(requirement[end]))
        ++end;
    return DependencyEntry{QStringLiteral("python"), requirement.left(end), requirement,
                           QStringLiteral("pyproject.toml")};
}

QString trimmedQuotes(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto isQuote = [](QChar c) { return c == u'"' || c == u'\''; };
    while (begin < end && isQuote(text[begin]))
        ++begin;
    while (end > begin && isQuote(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The quoted items of an array that opens on this line. `closed` tells whether the
// array also ends on it.
QStringList inlineArrayItems(QStringView rest, bool &closed)
{
    QStringList items;
    closed = false;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = rest.indexOf(c, i + 1);
            if (end < 0)
                break;
            items.append(rest.mid(i + 1, end - i - 1).toString());
            i = end;
        } else if (c == u']') {
            closed = true;
            break;
        } else if (c == u'#') {
            break;
        }
    }
    return items;
}

} // namespace

std::optional<QString> firstMatch(const QString &pattern, const QString &text)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch() || match.capturedStart(1) < 0)
        return std::nullopt;
    return match.captured(1);
}

QList<DependencyEntry> parsePackageJSONContent(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject root = document.object();
    QList<DependencyEntry> entries;
    for (const QString &section : {QStringLiteral("dependencies"), QStringLiteral("devDependencies"),
                                  QStringLiteral("peerDependencies"), QStringLiteral("optionalDependencies")}) {
        const QJsonValue value = root.value(section);
        if (!value.isObject())
            continue;
        const QJsonObject members = value.toObject();
        for (auto it = members.begin(); it != members.end(); ++it)
            entries.append(DependencyEntry{QStringLiteral("npm"), it.key(), jsonValueText(it.value()),
                                           QStringLiteral("package.json:") + section});
    }
    // Stable, so a package listed in two sections keeps the earlier section first.
    std::stable_sort(entries.begin(), entries.end(), [](const DependencyEntry &a, const DependencyEntry &b) {
        return localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return entries;
}

QList<DependencyEntry> parseSwiftPackageContent(QStringView text)
{
    QList<DependencyEntry> entries;
    for (const QString &line : manifestLines(text)) {
        if (!line.contains(u".package("))
            continue;
        const QString name = firstMatch(QStringLiteral("name:\\s*\"([^\"]+)\""), line)
                                 .value_or(firstMatch(QStringLiteral("url:\\s*\"[^\"]*/([^/\"]+?)(?:\\.git)?\""), line)
                                               .value_or(QStringLiteral("package")));
        std::optional<QString> version = firstMatch(QStringLiteral("from:\\s*\"([^\"]+)\""), line);
        if (!version)
            version = firstMatch(QStringLiteral("exact:\\s*\"([^\"]+)\""), line);
        if (!version)
            version = firstMatch(QStringLiteral("branch:\\s*\"([^\"]+)\""), line);
        entries.append(DependencyEntry{QStringLiteral("swiftpm"), name, version.value_or(line),
                                       QStringLiteral("Package.swift")});
    }
    return entries;
}

QList<DependencyEntry> parseRequirementsTxtContent(QStringView text)
{
    QList<DependencyEntry> entries;
    for (const QString &line : manifestLines(text)) {
        if (line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(QStringLiteral("=="));
        if (equals >= 0)
            entries.append(DependencyEntry{QStringLiteral("python"), trimmedSpacesAndTabs(QStringView(line).left(equals)).toString(),
                                           trimmedSpacesAndTabs(QStringView(line).mid(equals + 2)).toString(),
                                           QStringLiteral("requirements.txt")});
        else
            entries.append(DependencyEntry{QStringLiteral("python"), line, QString(), QStringLiteral("requirements.txt")});
    }
    return entries;
}

QList<DependencyEntry> parsePyprojectTomlContent(QStringView text)
{
    const QString opening = QStringLiteral("dependencies = [");
    QList<DependencyEntry> entries;
    bool inList = false;
    for (const QString &line : manifestLines(text)) {
        if (line == u"[project]" || (line.startsWith(u'[') && line.endsWith(u']'))) {
            inList = false;
            continue;
        }
        if (line.startsWith(opening)) {
            // An array written on one line ends there; only an open one continues below.
            bool closed = false;
            for (const QString &item : inlineArrayItems(QStringView(line).mid(opening.size()), closed)) {
                if (!item.isEmpty())
                    entries.append(pythonRequirement(item));
            }
            inList = !closed;
            continue;
        }
        if (!inList || line == u"]") {
            inList = false;
            continue;
        }
        QString cleaned = line;
        cleaned.remove(u',');
        cleaned = trimmedQuotes(cleaned);
        if (!cleaned.isEmpty())
            entries.append(pythonRequirement(cleaned));
    }
    return entries;
}

QList<DependencyEntry> parseGoModContent(QStringView text)
{
    QList<DependencyEntry> entries;
    auto append = [&](QStringView requirement) {
        const QStringList pieces = whitespacePieces(requirement);
        if (pieces.size() >= 2)
            entries.append(DependencyEntry{QStringLiteral("go"), pieces[0], pieces[1], QStringLiteral("go.mod")});
    };
    bool inBlock = false;
    for (const QString &line : manifestLines(text)) {
        if (line.startsWith(u"//"))
            continue;
        if (line.startsWith(u"require (")) {
            inBlock = true;
        } else if (inBlock) {
            if (line == u")")
                inBlock = false;
            else
                append(line);
        } else if (line.startsWith(u"require ")) {
            append(QStringView(line).mid(8));
        }
    }
    return entries;
}

QList<DependencyEntry> parseCargoTomlContent(QStringView text)
{
    QList<DependencyEntry> entries;
    bool inDependencies = false;
    for (const QString &line : manifestLines(text)) {
        if (line.startsWith(u'#'))
            continue;
        if (line == u"[dependencies]") {
            inDependencies = true;
            continue;
        }
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inDependencies = false;
            continue;
        }
        if (!inDependencies)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString rest = QStringView(line).mid(equals + 1).trimmed().toString();
        entries.append(DependencyEntry{QStringLiteral("rust"), QStringView(line).left(equals).trimmed().toString(),
                                       firstMatch(QStringLiteral("\"([^\"]+)\""), rest).value_or(rest),
                                       QStringLiteral("Cargo.toml")});
    }
    return entries;
}

QList<DependencyEntry> parseGemfileContent(QStringView text)
{
    QList<DependencyEntry> entries;
    for (const QString &line : manifestLines(text)) {
        if (!line.startsWith(u"gem "))
            continue;
        const std::optional<QString> name = firstMatch(QStringLiteral("gem\\s+[\"']([^\"']+)[\"']"), line);
        if (!name)
            continue;
        const QString version =
            firstMatch(QStringLiteral("gem\\s+[\"'][^\"']+[\"']\\s*,\\s*[\"']([^\"']+)[\"']"), line).value_or(QString());
        entries.append(DependencyEntry{QStringLiteral("ruby"), *name, version, QStringLiteral("Gemfile")});
    }
    return entries;
}

QList<DependencyEntry> parsePackageJSON(const QString &filePath)
{
    const std::optional<QByteArray> bytes = readFileBytes(filePath);
    return bytes ? parsePackageJSONContent(*bytes) : QList<DependencyEntry>();
}

QList<DependencyEntry> parseSwiftPackage(const QString &filePath)
{
    return parseTextFile(filePath, parseSwiftPackageContent);
}

QList<DependencyEntry> parseRequirementsTxt(const QString &filePath)
{
    return parseTextFile(filePath, parseRequirementsTxtContent);
}

QList<DependencyEntry> parsePyprojectToml(const QString &filePath)
{
    return parseTextFile(filePath, parsePyprojectTomlContent);
}

QList<DependencyEntry> parseGoMod(const QString &filePath)
{
    return parseTextFile(filePath, parseGoModContent);
}

QList<DependencyEntry> parseCargoToml(const QString &filePath)
{
    return parseTextFile(filePath, parseCargoTomlContent);
}

QList<DependencyEntry> parseGemfile(const QString &filePath)
{
    return parseTextFile(filePath, parseGemfileContent);
}

QList<DependencyEntry> loadDependencies(const QString &projectPath, int maxEntries)
{
    const QDir folder(projectPath);
    QList<DependencyEntry> all;
    all.append(parsePackageJSON(folder.filePath(QStringLiteral("package.json"))));
    all.append(parseSwiftPackage(folder.filePath(QStringLiteral("Package.swift"))));
    all.append(parseRequirementsTxt(folder.filePath(QStringLiteral("requirements.txt"))));
    all.append(parsePyprojectToml(folder.filePath(QStringLiteral("pyproject.toml"))));
    all.append(parseGoMod(folder.filePath(QStringLiteral("go.mod"))));
    all.append(parseCargoToml(folder.filePath(QStringLiteral("Cargo.toml"))));
    all.append(parseGemfile(folder.filePath(QStringLiteral("Gemfile"))));

    QList<DependencyEntry> kept;
    QSet<QString> seen;
    for (DependencyEntry &entry : all) {
        if (kept.size() >= maxEntries)
            break;
        const QString key = entry.ecosystem + u'|' + entry.name;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(std::move(entry));
    }
    return kept;
}

} // namespace qm
