/*
 * Converts one diagnostic snapshot to JSON and back, and carries it to and from disk. Writing runs
 * from writeDiagnosticSnapshots() through writeDiagnosticSnapshot() to toJson(); reading runs from
 * read() to fromJson(), which yields a whole snapshot or none. The meaning of an empty optional
 * differs between the two directions: from the write functions it is success, from the read
 * functions it is failure.
 */
#include "models/codex_focus_diagnostic_snapshot.h"

#include "base/atomic_file.h"
#include "base/private_data_folder.h"
#include "base/regular_file_reading.h"
#include "models/json_coding.h"
#include "models/strict_json_reader.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <limits>

namespace qm {

namespace {

// The type is tested first because toString() turns a value that is not a string into an empty
// one; a missing key fails the same test.
std::optional<Date> isoDate(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return Date::fromIso8601(value.toString());
}

} // namespace

QJsonObject CodexFocusDiagnosticSnapshot::toJson() const
{
    // These four go in even when empty, since fromJson() refuses a record that lacks one of them.
    QJsonObject object{
        {QStringLiteral("generatedAt"), dateToJson(generatedAt, JsonDateStyle::Iso8601)},
        {QStringLiteral("refreshReason"), refreshReason},
        {QStringLiteral("resolverStatusText"), resolverStatusText},
        {QStringLiteral("titleCandidates"), QJsonArray::fromStringList(titleCandidates)},
    };
    insertOptional(object, QLatin1StringView("failureReason"), failureReason);
    // QJsonValue has no constructor for unsigned integers, and qint64 holds every quint32 value
    // exactly.
    if (windowID)
        object.insert(QStringLiteral("windowID"), qint64(*windowID));
    insertOptionalRecord(object, QLatin1StringView("window"), window);
    insertOptional(object, QLatin1StringView("chatTitleSource"), chatTitleSource);
    insertOptional(object, QLatin1StringView("classifiedChatTitle"), classifiedChatTitle);
    insertOptional(object, QLatin1StringView("classifiedProjectName"), classifiedProjectName);
    return object;
}

std::optional<CodexFocusDiagnosticSnapshot> CodexFocusDiagnosticSnapshot::fromJson(const QJsonObject &object)
{
    CodexFocusDiagnosticSnapshot snapshot;
    const std::optional<Date> generatedAt = isoDate(object.value(QLatin1StringView("generatedAt")));
    const std::optional<QString> refreshReason = jsonString(object, QLatin1StringView("refreshReason"));
    const std::optional<QString> resolverStatusText = jsonString(object, QLatin1StringView("resolverStatusText"));
    const std::optional<QStringList> titleCandidates = jsonStringList(object, QLatin1StringView("titleCandidates"));
    // All four are checked before the first one is dereferenced below.
    if (!generatedAt || !refreshReason || !resolverStatusText || !titleCandidates)
        return std::nullopt;
    snapshot.generatedAt = *generatedAt;
    snapshot.refreshReason = *refreshReason;
    snapshot.resolverStatusText = *resolverStatusText;
    snapshot.titleCandidates = *titleCandidates;

    // A value of the wrong type is noted in the reader and asked for once through ok(), so a new
    // optional field has to be read before that check.
    StrictJsonReader read(object);
    const std::optional<qint64> windowID = read.optionalInteger(QLatin1StringView("windowID"));
    snapshot.window = read.optionalObject<CodexWindowContext>(QLatin1StringView("window"));
    snapshot.failureReason = read.optionalString(QLatin1StringView("failureReason"));
    snapshot.chatTitleSource = read.optionalString(QLatin1StringView("chatTitleSource"));
    snapshot.classifiedChatTitle = read.optionalString(QLatin1StringView("classifiedChatTitle"));
    snapshot.classifiedProjectName = read.optionalString(QLatin1StringView("classifiedProjectName"));
    if (!read.ok())
        return std::nullopt;
    if (windowID) {
        // The range is tested before narrowing because the cast wraps: 4294967296 would become
        // window 0 and name a different window.
        if (*windowID < 0 || *windowID > qint64(std::numeric_limits<quint32>::max()))
            return std::nullopt;
        snapshot.windowID = quint32(*windowID);
    }
    return snapshot;
}

std::optional<CodexFocusDiagnosticSnapshot> CodexFocusDiagnosticSnapshot::read(const QString &path)
{
    // The snapshot is small; more is not one.
    constexpr qint64 maximumSize = 1024 * 1024;
    QFile file;
    if (!openRegularFile(file, path))
        return std::nullopt;
    // Asking for one byte beyond the limit tells a file of exactly 1048576 bytes, which is
    // accepted, from a longer one, which shows up as 1048577 bytes and is refused without being
    // loaded whole.
    const QByteArray bytes = file.read(maximumSize + 1);
    if (bytes.size() > maximumSize)
        return std::nullopt;
    const std::optional<QJsonObject> object = parseJsonObject(bytes);
    if (!object)
        return std::nullopt;
    return fromJson(*object);
}

std::optional<QString> writeDiagnosticSnapshot(const CodexFocusDiagnosticSnapshot &snapshot, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // The folder has to exist first, because the temporary file is created beside the target.
    if (!PrivateDataFolder::makeFolder(folder))
        return QStringLiteral("Cannot create the folder ") + folder;
    // Owner-only wherever the folder is: it names the user's projects and windows.
    AtomicFile::Options options;
    options.mode = 0600u;
    return AtomicFile::write(path, prettyJson(snapshot.toJson()), options);
}

std::optional<QString> writeDiagnosticSnapshots(const CodexFocusDiagnosticSnapshot &snapshot, const QString &directory)
{
    if (std::optional<QString> error =
            writeDiagnosticSnapshot(snapshot, directory + u'/' + CodexFocusDiagnosticSnapshot::fileName))
        return error;
    // A poll ends here as a success, so the interactive file keeps the last snapshot that had
    // another reason instead of being overwritten by each poll.
    if (snapshot.refreshReason == u"codex_poll")
        return std::nullopt;
    return writeDiagnosticSnapshot(snapshot, directory + u'/' + CodexFocusDiagnosticSnapshot::interactiveFileName);
}

} // namespace qm
