#include "tmux/hook_context.h"

#include "base/quillmarsh_storage_paths.h"
#include "base/regular_file_reading.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace qm::HookContext {

namespace {

constexpr QStringView kV2Header = u"quillmarsh-v2";

// Fields 2 to 8 in record order, starting at `first`.
HookContextPayload payloadFromFields(std::optional<QString> eventName, const QList<QStringView> &pieces,
                                     qsizetype first)
{
    HookContextPayload payload;
    if (eventName && eventName->isEmpty())
        eventName.reset();
    payload.eventName = std::move(eventName);
    payload.clientTTY = pieces[first].toString();
    payload.paneID = pieces[first + 1].toString();
    payload.sessionName = pieces[first + 2].toString();
    payload.windowIndex = pieces[first + 3].toString();
    payload.paneIndex = pieces[first + 4].toString();
    payload.currentPath = pieces[first + 5].toString();
    payload.currentCommand = pieces[first + 6].toString();
    return payload;
}

} // namespace

QStringList hookContextPaths()
{
    return {quillmarshHomeDirectoryPath() + QStringLiteral("/hook-context"),
            QDir::homePath() + QStringLiteral("/.morvendale/hook-context")};
}

std::optional<QString> selectActiveHookContextPath()
{
    for (const QString &path : hookContextPaths()) {
        if (QFileInfo::exists(path))
            return path;
    }
    return std::nullopt;
}

std::optional<QString> readHookContextText(const QString &path)
{
    return readUtf8File(path);
}

std::optional<HookContextPayload> parseV2HookContextPayload(QStringView text)
{
    QList<QStringView> pieces = text.split(QChar(u'\0'), Qt::KeepEmptyParts);
    if (pieces.isEmpty() || pieces.first() != kV2Header)
        return std::nullopt;
    // The script ends every field with a NUL: a text without the final one was caught
    // while being written, and its last field may be cut short.
    if (!text.endsWith(QChar(u'\0')))
        return std::nullopt;
    pieces.removeFirst();
    // The empty piece after the final NUL.
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    if (pieces.size() < 8 || pieces[2].isEmpty() || pieces[6].isEmpty())
        return std::nullopt;
    return payloadFromFields(pieces[0].toString(), pieces, 1);
}

std::optional<HookContextPayload> parseHookContextPayload(QStringView text)
{
    if (std::optional<HookContextPayload> payload = parseV2HookContextPayload(text))
        return payload;
    // The older one-line form: seven fields, or an event name and seven. A path may hold
    // "|", so the fields are read from both ends: those before the path from the front,
    // the command from the back, and the path is everything between. The event form is
    // told apart by its second field, a tty, where the shorter form has a pane id ("%7").
    const QList<QStringView> pieces = text.trimmed().split(u'|', Qt::KeepEmptyParts);
    if (pieces.size() < 7)
        return std::nullopt;
    const bool hasEvent = pieces.size() > 7 && !pieces[1].startsWith(u'%');
    const qsizetype first = hasEvent ? 1 : 0;
    if (pieces.size() < first + 7)
        return std::nullopt;
    const QStringView line = text.trimmed();
    const QStringView pathStart = pieces[first + 5];
    const QStringView pathEnd = pieces[pieces.size() - 2];
    QList<QStringView> fields = pieces.mid(first, 5);
    fields.append(line.sliced(pathStart.data() - line.data(), pathEnd.data() + pathEnd.size() - pathStart.data()));
    fields.append(pieces.last());
    const HookContextPayload payload =
        payloadFromFields(hasEvent ? std::optional(pieces[0].toString()) : std::nullopt, fields, 0);
    if (payload.paneID.isEmpty() || payload.currentPath.isEmpty())
        return std::nullopt;
    return payload;
}

qsizetype hookContextFieldCount(QStringView text)
{
    if (text.startsWith(kV2Header) && text.size() > kV2Header.size() && text[kV2Header.size()] == QChar(u'\0'))
        return text.count(QChar(u'\0')) + 1;
    return text.trimmed().count(u'|') + 1;
}

std::optional<QString> paneID(const std::optional<QString> &token)
{
    if (!token)
        return std::nullopt;
    // Empty pieces are dropped, so a leading "|" is skipped rather than giving "".
    qsizetype start = 0;
    while (start < token->size() && token->at(start) == u'|')
        ++start;
    const qsizetype bar = token->indexOf(u'|', start);
    const QString first = token->mid(start, bar < 0 ? -1 : bar - start);
    if (first.isEmpty())
        return std::nullopt;
    return first;
}

} // namespace qm::HookContext
