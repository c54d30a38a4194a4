/*
 * Turns the stored file of agent-editable modules into values and back. decode parses the bytes
 * and passes both the object and its text to decodePayload, which sends each project's list
 * through decodeElementwise; that calls fromJson of the record or audit entry, and these call
 * fromJson of the parts they hold. An element that fails is set aside in the payload as text, and
 * encoded writes it back behind the decoded ones, so loading and saving does not drop it. The
 * `now` given at the top is handed down to each date, because a stored number is read against it.
 */
#include "models/agent_editable_module_models.h"

#include "base/number_text.h"
#include "base/uuid_text.h"
#include "models/json_coding.h"
#include "models/json_text.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <cmath>

namespace qm {

namespace {

// An optional text field: absent or null reads as none, a text as itself, and any
// other value fails the containing object (the outer nullopt).
std::optional<std::optional<QString>> optionalText(const QJsonObject &object, QLatin1StringView key)
{
    // A missing key gives an undefined value, not null, so both have to be tested. Callers check
    // the outer optional first and then store the inner one: "detail": null gives a task without
    // detail, "detail": 5 fails the task.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    if (!value.isString())
        return std::nullopt;
    return std::optional<QString>(value.toString());
}

// For fields with a default, an explicit null counts as a missing key. Where null must fail
// instead, as for refreshedAt, the code asks contains().
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

template <typename T>
QJsonArray toJsonArray(const QList<T> &values)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(value.toJson());
    return array;
}

// Every element must be an object that decodes; otherwise the whole list fails.
template <typename T, typename Decode>
std::optional<QList<T>> decodeStrictList(const QJsonValue &value, Decode decode)
{
    // Strictness here protects the data: a bad task fails its whole record, and decodeElementwise
    // then keeps that record's text. Skipping the task would let the record decode and the task
    // vanish at the next save. An empty array is fine and gives an empty list.
    if (!value.isArray())
        return std::nullopt;
    QList<T> list;
    const QJsonArray array = value.toArray();
    list.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return std::nullopt;
        std::optional<T> decoded = decode(element.toObject());
        if (!decoded)
            return std::nullopt;
        list.append(std::move(*decoded));
    }
    return list;
}

} // namespace

QString rawValue(AgentEditableModuleContentFormat format)
{
    // Without a default case the compiler can warn about an enumerator that has no text. The
    // return after the switch is reached only by a value outside the enum.
    switch (format) {
    case AgentEditableModuleContentFormat::markdown: return QStringLiteral("markdown");
    case AgentEditableModuleContentFormat::checklist: return QStringLiteral("checklist");
    case AgentEditableModuleContentFormat::kanban: return QStringLiteral("kanban");
    }
    return QString();
}

std::optional<AgentEditableModuleContentFormat> agentEditableModuleContentFormatFromRawValue(QStringView raw)
{
    // Compares with the texts rawValue writes, so the spellings live in one place. The list of
    // enumerators is kept by hand: one left out would be written but not read back, and its
    // records would then fail to decode.
    for (auto format : {AgentEditableModuleContentFormat::markdown, AgentEditableModuleContentFormat::checklist,
                        AgentEditableModuleContentFormat::kanban}) {
        if (raw == rawValue(format))
            return format;
    }
    return std::nullopt;
}

// Has no strict counterpart for reading; AgentEditableModuleWriter::fromJson maps the text itself,
// because it accepts several spellings.
QString rawValue(AgentEditableModuleWriterSource source)
{
    switch (source) {
    case AgentEditableModuleWriterSource::user: return QStringLiteral("user");
    case AgentEditableModuleWriterSource::claude: return QStringLiteral("claude");
    case AgentEditableModuleWriterSource::codex: return QStringLiteral("codex");
    }
    return QString();
}

QString rawValue(AgentEditableModuleAuditAction action)
{
    switch (action) {
    case AgentEditableModuleAuditAction::replace: return QStringLiteral("replace");
    case AgentEditableModuleAuditAction::append: return QStringLiteral("append");
    case AgentEditableModuleAuditAction::patch: return QStringLiteral("patch");
    case AgentEditableModuleAuditAction::clear: return QStringLiteral("clear");
    case AgentEditableModuleAuditAction::writesEnabled: return QStringLiteral("writesEnabled");
    case AgentEditableModuleAuditAction::writesDisabled: return QStringLiteral("writesDisabled");
    }
    return QString();
}

std::optional<AgentEditableModuleAuditAction> agentEditableModuleAuditActionFromRawValue(QStringView raw)
{
    // A new action has to be added here too. Until then its entries are written normally but land
    // among the undecodable ones on the next read.
    for (auto action : {AgentEditableModuleAuditAction::replace, AgentEditableModuleAuditAction::append,
                        AgentEditableModuleAuditAction::patch, AgentEditableModuleAuditAction::clear,
                        AgentEditableModuleAuditAction::writesEnabled, AgentEditableModuleAuditAction::writesDisabled}) {
        if (raw == rawValue(action))
            return action;
    }
    return std::nullopt;
}

QString rawValue(AgentEditableTaskStatus status)
{
    switch (status) {
    case AgentEditableTaskStatus::todo: return QStringLiteral("todo");
    case AgentEditableTaskStatus::inProgress: return QStringLiteral("in_progress");
    case AgentEditableTaskStatus::blocked: return QStringLiteral("blocked");
    case AgentEditableTaskStatus::done: return QStringLiteral("done");
    }
    return QString();
}

std::optional<AgentEditableTaskStatus> agentEditableTaskStatusFromRawValue(QStringView raw)
{
    // The match is exact: "in_progress" reads, "inProgress" or "Done" give nullopt and fail the
    // task, and with it the record that holds it.
    for (auto status : {AgentEditableTaskStatus::todo, AgentEditableTaskStatus::inProgress,
                        AgentEditableTaskStatus::blocked, AgentEditableTaskStatus::done}) {
        if (raw == rawValue(status))
            return status;
    }
    return std::nullopt;
}

// The argument is ignored and any kind gets this one text.
// AgentEditableModuleExternalSource::fromJson demands the same literal, so the two must change
// together.
QString rawValue(AgentEditableModuleExternalSourceKind)
{
    return QStringLiteral("tarvo_project_tasks");
}

// Writer

QJsonObject AgentEditableModuleWriter::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("source"), rawValue(source));
    insertOptional(object, QLatin1StringView("sessionID"), sessionID);
    insertOptional(object, QLatin1StringView("paneID"), paneID);
    return object;
}

std::optional<AgentEditableModuleWriter> AgentEditableModuleWriter::fromJson(const QJsonObject &object)
{
    const auto sourceText = jsonString(object, QLatin1StringView("source"));
    const auto session = optionalText(object, QLatin1StringView("sessionID"));
    const auto pane = optionalText(object, QLatin1StringView("paneID"));
    // All three are tested before anything is built. A missing session or pane passes, since only
    // its outer optional counts; a missing or non-text source fails the writer.
    if (!sourceText || !session || !pane)
        return std::nullopt;
    // Spaces around the text and its case do not matter: " Claude-Code " folds to "claude-code"
    // and reads as claude. Saving writes the plain "claude", so the variant spellings disappear
    // from the file.
    const QString folded = sourceText->trimmed().toLower();
    AgentEditableModuleWriter writer;
    // An unknown writer does not fail. A source such as "script" reads as user and is saved as
    // "user" from then on.
    if (folded == u"claude" || folded == u"claude-code" || folded == u"claude_code" || folded == u"claude code")
        writer.source = AgentEditableModuleWriterSource::claude;
    else if (folded == u"codex" || folded == u"openai-codex" || folded == u"openai_codex" || folded == u"openai codex")
        writer.source = AgentEditableModuleWriterSource::codex;
    else
        writer.source = AgentEditableModuleWriterSource::user;
    writer.sessionID = *session;
    writer.paneID = *pane;
    return writer;
}

// Task item

QJsonObject AgentEditableTaskItem::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("id"), uuidText(id));
    object.insert(QLatin1StringView("title"), title);
    insertOptional(object, QLatin1StringView("detail"), detail);
    object.insert(QLatin1StringView("status"), rawValue(status));
    return object;
}

std::optional<AgentEditableTaskItem> AgentEditableTaskItem::fromJson(const QJsonObject &object)
{
    const auto idText = jsonString(object, QLatin1StringView("id"));
    // Stricter than the id of a record: a task id that is not a UUID fails the task instead of
    // being turned into one by legacyIdentifierUUID.
    const auto id = idText ? uuidFromText(*idText) : std::nullopt;
    const auto title = jsonString(object, QLatin1StringView("title"));
    const auto statusText = jsonString(object, QLatin1StringView("status"));
    const auto status = statusText ? agentEditableTaskStatusFromRawValue(*statusText) : std::nullopt;
    const auto detail = optionalText(object, QLatin1StringView("detail"));
    if (!id || !title || !status || !detail)
        return std::nullopt;
    // The values are matched to the members by position, so reordering the struct's fields has to
    // be followed here.
    return AgentEditableTaskItem{*id, *title, *detail, *status};
}

// External source

QJsonObject AgentEditableModuleExternalSource::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("kind"), rawValue(kind));
    insertOptional(object, QLatin1StringView("projectID"), projectID);
    insertOptional(object, QLatin1StringView("projectName"), projectName);
    insertOptional(object, QLatin1StringView("refreshedAt"), refreshedAt);
    return object;
}

std::optional<AgentEditableModuleExternalSource> AgentEditableModuleExternalSource::fromJson(const QJsonObject &object,
                                                                                             Date now)
{
    // The optional is compared directly with the text; an empty one is unequal to any text, so a
    // missing kind fails like a wrong one. The kind is not stored afterwards, and the member keeps
    // its default.
    if (jsonString(object, QLatin1StringView("kind")) != QStringLiteral("tarvo_project_tasks"))
        return std::nullopt;
    const auto projectID = optionalText(object, QLatin1StringView("projectID"));
    const auto projectName = optionalText(object, QLatin1StringView("projectName"));
    if (!projectID || !projectName)
        return std::nullopt;
    AgentEditableModuleExternalSource source;
    source.projectID = *projectID;
    source.projectName = *projectName;
    // A key that is there must hold a date; even null fails.
    if (object.contains(QLatin1StringView("refreshedAt"))) {
        // Both date forms are accepted, but failure must be checked here, or an unreadable date
        // would look like a source that was never refreshed.
        source.refreshedAt = decodeFlexibleDate(object, QLatin1StringView("refreshedAt"), now);
        if (!source.refreshedAt)
            return std::nullopt;
    }
    return source;
}

// Record

QJsonObject AgentEditableModuleRecord::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("id"), uuidText(id));
    object.insert(QLatin1StringView("name"), name);
    object.insert(QLatin1StringView("scopeKey"), scopeKey);
    object.insert(QLatin1StringView("contentFormat"), rawValue(contentFormat));
    object.insert(QLatin1StringView("content"), content);
    object.insert(QLatin1StringView("taskItems"), toJsonArray(taskItems));
    object.insert(QLatin1StringView("updatedAt"), dateToJson(updatedAt));
    object.insert(QLatin1StringView("updatedBy"), updatedBy.toJson());
    object.insert(QLatin1StringView("revision"), QJsonValue(revision));
    object.insert(QLatin1StringView("agentWritesEnabled"), agentWritesEnabled);
    insertOptionalRecord(object, QLatin1StringView("externalSource"), externalSource);
    return object;
}

// Optional fields fall back to a default when absent, yet fail the record when they hold the wrong
// type. Failing is the careful outcome: the caller then keeps the record's text, whereas a guessed
// value would overwrite the stored one at the next save.
std::optional<AgentEditableModuleRecord> AgentEditableModuleRecord::fromJson(const QJsonObject &object, Date now)
{
    AgentEditableModuleRecord record;

    const QJsonValue id = object.value(QLatin1StringView("id"));
    // A text id that is no UUID is turned into one by hashing, the same on every read, so a
    // selection stored with the same text still finds the record. Without a text id the record
    // gets a random one, which lasts only once it has been saved.
    record.id = id.isString() ? legacyIdentifierUUID(id.toString()) : QUuid::createUuid();

    // The default covers a missing or null name only. An empty text is kept as it is, and a number
    // fails the record.
    const QJsonValue name = object.value(QLatin1StringView("name"));
    if (isAbsent(name))
        record.name = QStringLiteral("Agent Brief");
    else if (name.isString())
        record.name = name.toString();
    else
        return std::nullopt;

    const auto scopeKey = jsonString(object, QLatin1StringView("scopeKey"));
    if (!scopeKey)
        return std::nullopt;
    record.scopeKey = *scopeKey;

    const QJsonValue format = object.value(QLatin1StringView("contentFormat"));
    if (!isAbsent(format)) {
        // An absent format leaves the struct's default, but an unrecognised one fails the record,
        // so that its content is not shown and saved under the wrong format.
        const auto parsed = format.isString() ? agentEditableModuleContentFormatFromRawValue(format.toString())
                                              : std::nullopt;
        if (!parsed)
            return std::nullopt;
        record.contentFormat = *parsed;
    }

    const QJsonValue content = object.value(QLatin1StringView("content"));
    if (!isAbsent(content)) {
        if (!content.isString())
            return std::nullopt;
        record.content = content.toString();
    }

    const QJsonValue taskItems = object.value(QLatin1StringView("taskItems"));
    if (!isAbsent(taskItems)) {
        // The element type must be named, as it cannot be deduced from the arguments.
        auto items = decodeStrictList<AgentEditableTaskItem>(taskItems, [](const QJsonObject &item) {
            return AgentEditableTaskItem::fromJson(item);
        });
        if (!items)
            return std::nullopt;
        record.taskItems = std::move(*items);
    }

    const auto updatedAt = decodeFlexibleDate(object, QLatin1StringView("updatedAt"), now);
    const auto updatedByObject = jsonObject(object, QLatin1StringView("updatedBy"));
    const auto updatedBy = updatedByObject ? AgentEditableModuleWriter::fromJson(*updatedByObject) : std::nullopt;
    const auto revision = jsonInteger(object, QLatin1StringView("revision"));
    const auto writesEnabled = jsonBool(object, QLatin1StringView("agentWritesEnabled"));
    // These four have no default. A record without agentWritesEnabled fails, so permission to
    // write is never assumed in either direction.
    if (!updatedAt || !updatedBy || !revision || !writesEnabled)
        return std::nullopt;
    record.updatedAt = *updatedAt;
    record.updatedBy = *updatedBy;
    record.revision = *revision;
    record.agentWritesEnabled = *writesEnabled;

    const QJsonValue external = object.value(QLatin1StringView("externalSource"));
    if (!isAbsent(external)) {
        // Anything but an object, or an object of another kind, fails the record; treating it as
        // absent would detach the record from its source at the next save.
        const auto source = external.isObject()
            ? AgentEditableModuleExternalSource::fromJson(external.toObject(), now)
            : std::nullopt;
        if (!source)
            return std::nullopt;
        record.externalSource = *source;
    }
    return record;
}

// Audit entry

QString AgentEditableModuleAuditEntry::id() const
{
    // Made of revision, time and action, such as 7|<seconds since 1970>|append. Writer and summary
    // take no part, so entries that differ only in those share an id.
    return QString::number(revision) + u'|' + shortestNumberText(timestamp.secondsSince1970()) + u'|'
        + rawValue(action);
}

QJsonObject AgentEditableModuleAuditEntry::toJson() const
{
    QJsonObject object;
    object.insert(QLatin1StringView("revision"), QJsonValue(revision));
    object.insert(QLatin1StringView("action"), rawValue(action));
    object.insert(QLatin1StringView("timestamp"), dateToJson(timestamp));
    object.insert(QLatin1StringView("writer"), writer.toJson());
    object.insert(QLatin1StringView("summary"), summary);
    object.insert(QLatin1StringView("contentLength"), QJsonValue(contentLength));
    return object;
}

std::optional<AgentEditableModuleAuditEntry> AgentEditableModuleAuditEntry::fromJson(const QJsonObject &object,
                                                                                     Date now)
{
    const auto revision = jsonInteger(object, QLatin1StringView("revision"));
    const auto actionText = jsonString(object, QLatin1StringView("action"));
    const auto action = actionText ? agentEditableModuleAuditActionFromRawValue(*actionText) : std::nullopt;
    const auto timestamp = decodeFlexibleDate(object, QLatin1StringView("timestamp"), now);
    const auto writerObject = jsonObject(object, QLatin1StringView("writer"));
    const auto writer = writerObject ? AgentEditableModuleWriter::fromJson(*writerObject) : std::nullopt;
    const auto summary = jsonString(object, QLatin1StringView("summary"));
    const auto contentLength = jsonInteger(object, QLatin1StringView("contentLength"));
    // Every field toJson writes is required here. An entry that lacks one is not shown in part;
    // decodePayload keeps its text instead.
    if (!revision || !action || !timestamp || !writer || !summary || !contentLength)
        return std::nullopt;
    // Filled by position, in the order the struct declares its members.
    return AgentEditableModuleAuditEntry{*revision, *action, *timestamp, *writer, *summary, *contentLength};
}

// Payload

namespace {

// Where the elements of each project's list in one map of the file stand in the file's
// text. Sliced only once an element has to be kept, which is rare.
class ElementTextsAsRead {
public:
    // Holds views, not copies: the document must outlive this object and whatever elementText
    // returns. An empty document is allowed and simply leads to no text being found.
    ElementTextsAsRead(QByteArrayView document, QLatin1StringView map) : m_document(document), m_map(map) {}

    // The text of element `index` of the project's list of `count` elements (of the
    // value itself when it is no list); nullopt when it cannot be found.
    std::optional<QByteArrayView> elementText(const QString &projectKey, qsizetype index, qsizetype count)
    {
        if (!m_sliced) {
            // Runs once, at the first failed element. The flag is set even if slicing found
            // nothing, so a text that cannot be sliced is not tried again for each element.
            slice();
            m_sliced = true;
        }
        const QList<QByteArrayView> elements = m_texts.value(projectKey);
        // The count comes from the parsed list. If the sliced list has another length, the same
        // index could point to a different element, so no text is given at all. An unknown project
        // yields an empty list and ends here too.
        if (elements.size() != count || index >= count)
            return std::nullopt;
        return elements[index];
    }

private:
    void slice()
    {
        const auto topLevel = jsonObjectMemberTexts(m_document);
        if (!topLevel)
            return;
        // A repeated key reads as its last value, here as in the JSON reader.
        std::optional<QByteArrayView> mapText;
        for (const auto &[key, value] : *topLevel) {
            if (key == m_map)
                mapText = value;
        }
        // The second level: the map's members are the projects. When the map is missing or no
        // object, m_texts stays empty and each lookup fails.
        const auto projects = mapText ? jsonObjectMemberTexts(*mapText) : std::nullopt;
        if (!projects)
            return;
        for (const auto &[key, value] : *projects) {
            // A lone value becomes a list of one, just as decodeElementwise wraps it, so that
            // index 0 of 1 matches on both sides. The test of the first byte needs texts that
            // start at the value, without leading space.
            const auto elements = value.startsWith('[') ? jsonArrayElementTexts(value)
                                                        : std::optional(QList<QByteArrayView>{value});
            // A list that cannot be sliced is stored as empty, which the count check in
            // elementText then rejects. A repeated project key replaces the earlier entry, so the
            // last one wins here as well.
            m_texts.insert(key, elements.value_or(QList<QByteArrayView>()));
        }
    }

    QByteArrayView m_document;
    QLatin1StringView m_map;
    bool m_sliced = false;
    QMap<QString, QList<QByteArrayView>> m_texts;
};

// A project's list decoded element by element (a lone value counts as a list of one):
// what decodes, and the text of what does not, as it was read when that can be found.
template <typename T>
struct ElementwiseList {
    QList<T> decoded;
    QList<QByteArray> undecodable;
};

template <typename T, typename Decode>
ElementwiseList<T> decodeElementwise(const QString &projectKey, const QJsonValue &value, Decode decode,
                                     ElementTextsAsRead &texts)
{
    ElementwiseList<T> list;
    // Null is wrapped like any other lone value and ends up as one undecodable element. An empty
    // array gives two empty lists.
    const QJsonArray stored = value.isArray() ? value.toArray() : QJsonArray{value};
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QJsonValue element = stored.at(i);
        // Each element stands for itself: of [good, "x", good] two are decoded and "x" goes to
        // undecodable. Their relative position is not recorded, so after a save "x" stands last.
        std::optional<T> decoded = element.isObject() ? decode(element.toObject()) : std::nullopt;
        if (decoded) {
            list.decoded.append(std::move(*decoded));
            continue;
        }
        // The original text is used only if it reads as this very element, a check against slicing
        // the wrong piece. Otherwise the parsed value is written out again, which keeps its
        // meaning but not necessarily its spelling.
        const std::optional<QByteArrayView> asRead = texts.elementText(projectKey, i, stored.size());
        list.undecodable.append(asRead && jsonTextReadsAs(*asRead, element) ? asRead->toByteArray()
                                                                             : compactJsonText(element));
    }
    return list;
}

// Each project's list: its decoded elements, then the texts of those kept as read.
template <typename T>
QByteArray projectListsText(const QMap<QString, QList<T>> &decoded,
                            const AgentEditableModuleUndecodableJsonByProject &undecodable)
{
    QMap<QString, QList<QByteArray>> lists;
    for (auto it = decoded.cbegin(); it != decoded.cend(); ++it) {
        // Indexing creates the entry even when the list is empty, so a project without records is
        // written as [] and not dropped.
        QList<QByteArray> &texts = lists[it.key()];
        for (const T &element : it.value())
            texts.append(compactJsonText(element.toJson()));
    }
    // A project known only by undecodable elements gets its entry here. For the others the kept
    // texts follow the decoded elements.
    for (auto it = undecodable.cbegin(); it != undecodable.cend(); ++it)
        lists[it.key()].append(it.value());
    // QMap iterates in key order, so the projects come out sorted and the same payload gives the
    // same bytes.
    QList<std::pair<QString, QByteArray>> members;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        members.append({it.key(), jsonArrayText(it.value())});
    return jsonObjectText(members);
}

// `document` is the text `object` was read from, or empty.
std::optional<AgentEditableModuleConfigPayload> decodePayload(const QJsonObject &object, QByteArrayView document,
                                                              Date now)
{
    // The steps below depend on their order: the stored selection is read before the records,
    // because a project without one takes its first decoded record. A malformed version, audit map
    // or record map fails the whole payload; a malformed selection is merely ignored.
    AgentEditableModuleConfigPayload payload;

    // Nothing branches on the version: every older shape is read whatever it says.
    const QJsonValue version = object.value(QLatin1StringView("version"));
    // A file without a version counts as 2, and encoded writes that number out. A version that is
    // there but no integer fails the payload.
    if (isAbsent(version)) {
        payload.version = 2;
    } else {
        const auto number = jsonInteger(object, QLatin1StringView("version"));
        if (!number)
            return std::nullopt;
        payload.version = *number;
    }

    const QJsonValue audit = object.value(QLatin1StringView("auditLogByProjectPath"));
    if (!isAbsent(audit)) {
        if (!audit.isObject())
            return std::nullopt;
        ElementTextsAsRead texts(document, QLatin1StringView("auditLogByProjectPath"));
        const auto decodeEntry = [now](const QJsonObject &entry) {
            return AgentEditableModuleAuditEntry::fromJson(entry, now);
        };
        // Assigned to the payload only when the key is present, so an absent log stays unset and
        // is left out on saving, while an empty object is written back as one.
        AgentEditableModuleAuditLogByProject logs;
        const QJsonObject auditObject = audit.toObject();
        for (auto it = auditObject.constBegin(); it != auditObject.constEnd(); ++it) {
            ElementwiseList<AgentEditableModuleAuditEntry> entries =
                decodeElementwise<AgentEditableModuleAuditEntry>(it.key(), it.value(), decodeEntry, texts);
            // Has to be worked out before the undecodable list is moved into the payload, as a
            // moved-from list can no longer be asked whether it held anything. A project stored
            // with an empty list is not keptOnly and stays in the log.
            const bool keptOnly = entries.decoded.isEmpty() && !entries.undecodable.isEmpty();
            if (!entries.undecodable.isEmpty())
                payload.undecodableAuditEntriesByProjectPath.insert(it.key(), std::move(entries.undecodable));
            // One bad entry hides nothing else: the project's other entries still read.
            if (!keptOnly)
                logs.insert(it.key(), std::move(entries.decoded));
        }
        payload.auditLogByProjectPath = std::move(logs);
    }

    AgentEditableModuleSelectionByProject selection;
    const QJsonValue selectionValue = object.value(QLatin1StringView("selectedRecordIDByProjectPath"));
    if (selectionValue.isObject()) {
        const QJsonObject selectionObject = selectionValue.toObject();
        for (auto it = selectionObject.constBegin(); it != selectionObject.constEnd(); ++it) {
            // Uses the same conversion as record ids: if a record and its selection both store
            // "brief-1", both become the same UUID and still match. Entries that are not text are
            // skipped, and their project falls back to its first record.
            if (it.value().isString())
                selection.insert(it.key(), legacyIdentifierUUID(it.value().toString()));
        }
    }

    // The one map a payload cannot do without; an empty object is enough.
    const auto records = jsonObject(object, QLatin1StringView("recordsByProjectPath"));
    if (!records)
        return std::nullopt;
    ElementTextsAsRead texts(document, QLatin1StringView("recordsByProjectPath"));
    const auto decodeRecord = [now](const QJsonObject &record) {
        return AgentEditableModuleRecord::fromJson(record, now);
    };
    for (auto it = records->constBegin(); it != records->constEnd(); ++it) {
        // Early versions stored one record per project instead of a list.
        ElementwiseList<AgentEditableModuleRecord> list =
            decodeElementwise<AgentEditableModuleRecord>(it.key(), it.value(), decodeRecord, texts);
        // As with the audit log, this must come before the move.
        const bool keptOnly = list.decoded.isEmpty() && !list.undecodable.isEmpty();
        if (!list.undecodable.isEmpty())
            payload.undecodableRecordsByProjectPath.insert(it.key(), std::move(list.undecodable));
        // A project known only by records we cannot read is not one we hold records for.
        if (keptOnly)
            continue;
        // Fills gaps only: a stored selection stays, and only its key is looked up, not whether
        // its id belongs to a decoded record. The check for an empty list guards first().
        if (!selection.contains(it.key()) && !list.decoded.isEmpty())
            selection.insert(it.key(), list.decoded.first().id);
        payload.recordsByProjectPath.insert(it.key(), std::move(list.decoded));
    }
    // With nothing selected the member stays unset, and encoded then leaves the key out.
    if (!selection.isEmpty())
        payload.selectedRecordIDByProjectPath = std::move(selection);
    return payload;
}

} // namespace

std::optional<AgentEditableModuleConfigPayload> AgentEditableModuleConfigPayload::fromJson(const QJsonObject &object,
                                                                                           Date now)
{
    // With no text at hand, undecodable elements are kept by writing their parsed value out again.
    // Use decode when the bytes are available, so that they go back as they were read.
    return decodePayload(object, QByteArrayView(), now);
}

QByteArray AgentEditableModuleConfigPayload::encoded() const
{
    // Composed from texts so that kept elements go back unchanged; the keys in the
    // sorted order QJsonObject writes.
    QList<std::pair<QString, QByteArray>> members;
    // The kept entries alone are reason enough to write the key; testing only the optional would
    // drop them.
    if (auditLogByProjectPath || !undecodableAuditEntriesByProjectPath.isEmpty()) {
        members.append({QStringLiteral("auditLogByProjectPath"),
                        projectListsText(auditLogByProjectPath.value_or(AgentEditableModuleAuditLogByProject()),
                                         undecodableAuditEntriesByProjectPath)});
    }
    // Written even when empty, because decodePayload refuses a payload without this map.
    members.append({QStringLiteral("recordsByProjectPath"),
                    projectListsText(recordsByProjectPath, undecodableRecordsByProjectPath)});
    if (selectedRecordIDByProjectPath) {
        QJsonObject selection;
        for (auto it = selectedRecordIDByProjectPath->cbegin(); it != selectedRecordIDByProjectPath->cend(); ++it)
            selection.insert(it.key(), uuidText(it.value()));
        members.append({QStringLiteral("selectedRecordIDByProjectPath"), compactJsonText(selection)});
    }
    // Written as read, not raised to a newer number. A new member has to be appended at its place
    // in the sorted order, since jsonObjectText receives a list whose order is set here.
    members.append({QStringLiteral("version"), compactJsonText(QJsonValue(version))});
    return jsonObjectText(members);
}

std::optional<AgentEditableModuleConfigPayload> AgentEditableModuleConfigPayload::decode(const QByteArray &bytes,
                                                                                         Date now)
{
    const auto object = parseJsonObject(bytes);
    if (!object)
        return std::nullopt;
    // The bytes stay alive for the whole call, which the views into them need. What the payload
    // keeps is copied with toByteArray, so the caller may release them afterwards.
    return decodePayload(*object, bytes, now);
}

// Helpers

QUuid legacyIdentifierUUID(const QString &text)
{
    // A real UUID passes through unchanged, so current files never reach the hash.
    if (const auto uuid = uuidFromText(text))
        return *uuid;
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    // fromRfc4122 takes exactly 16 bytes, so the 32-byte digest is cut to its first half. The
    // result depends on the text alone; another hash or another cut would give existing records
    // new ids and part them from their stored selections.
    return QUuid::fromRfc4122(QByteArrayView(digest).first(16));
}

Date resolvedStoredDate(double seconds, Date now)
{
    // Larger values are taken as milliseconds: 1.75e12 becomes 1.75e9 seconds. Exactly 1e10 still
    // counts as seconds.
    if (std::fabs(seconds) > 1e10)
        seconds /= 1000.0;
    // The number may count from 1970 or from 2001, 978,307,200 seconds later, and the reading
    // nearer to `now` wins. With `now` at 1,750,000,000 since 1970, a stored 1,749,000,000 is
    // 1,000,000 away as 1970 time and is read so; 770,000,000 is 980,000,000 away as 1970 time but
    // 1,692,800 as 2001 time. The two readings tie at 1,260,846,400, where the strict comparison
    // chooses 2001.
    const Date since2001 = Date::fromReferenceSeconds(seconds);
    const Date since1970 = Date::fromSecondsSince1970(seconds);
    return std::fabs(since1970.secondsSince(now)) < std::fabs(since2001.secondsSince(now)) ? since1970 : since2001;
}

// Returns nullopt for a missing key, null and any other type alike. A caller for whom a missing
// date is fine has to test for the key first, as the external source does.
std::optional<Date> decodeFlexibleDate(const QJsonObject &object, QLatin1StringView key, Date now)
{
    const QJsonValue value = object.value(key);
    double seconds = 0;
    // True for whole numbers as well, since JSON numbers share this type.
    if (value.isDouble()) {
        seconds = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        // Numbers stored as text are accepted, with spaces around them; the decimal sign is a
        // point whatever the locale. A written-out calendar date does not convert and fails. "nan"
        // and "inf" do convert, which is why the finite check comes after both branches.
        seconds = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // NaN or infinite dates would compare unequal to themselves forever.
    if (!std::isfinite(seconds))
        return std::nullopt;
    return resolvedStoredDate(seconds, now);
}

} // namespace qm
