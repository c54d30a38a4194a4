/*
 * Checks how the stored module payload is turned into JSON and back, and which input it accepts,
 * converts, sets aside or refuses. The payload tests feed in JSON, compare the typed result and,
 * where writing matters, encode it and decode it again to see that nothing is lost. A fixed now is
 * passed in because stored numbers are dated by their nearness to it. Records and audit entries
 * that can't be read are kept as raw text per project, while a wrong shape at the top refuses the
 * whole file. Further tests cover writer names, hashed identifiers, audit identities and error
 * texts.
 */
#include "base/uuid_text.h"
#include "models/agent_editable_module_models.h"
#include "models/agent_editable_module_write.h"
#include "models/json_coding.h"
#include "models/json_text.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The same moment is 721692800 seconds after the start of 2001, because 978307200 seconds lie
// between the two epochs. Both figures appear as input below.
const Date now = Date::fromSecondsSince1970(1'700'000'000.0);

// Text that doesn't parse becomes an empty object, so a typo in a test's JSON shows up as missing
// keys and not as a parse error.
QJsonObject object(const char *json)
{
    return parseJsonObject(QByteArray(json)).value_or(QJsonObject());
}

// Sets both optional maps and mixes filled and empty optional fields, so a round trip covers keys
// that are written and keys that are left out. The ids are new on each call; a test has to compare
// against the payload it got.
AgentEditableModuleConfigPayload fullPayload()
{
    AgentEditableModuleRecord brief;
    brief.id = QUuid::createUuid();
    brief.name = QStringLiteral("Agent Brief");
    brief.scopeKey = QStringLiteral("/work/app");
    brief.content = QStringLiteral("## Goal\nShip it.\n");
    // An eighth of a second has an exact binary form, so the date survives the trip through a JSON
    // number unchanged.
    brief.updatedAt = now.addingSeconds(0.125);
    brief.updatedBy = {AgentEditableModuleWriterSource::claude, QStringLiteral("session-1"), QStringLiteral("%3")};
    brief.revision = 7;
    // Starts as a copy, so scope, content, date and revision are the same as the brief's; the
    // fields set below are what differs.
    AgentEditableModuleRecord board = brief;
    board.id = QUuid::createUuid();
    board.name = QStringLiteral("Board");
    board.contentFormat = AgentEditableModuleContentFormat::kanban;
    board.taskItems = {{QUuid::createUuid(), QStringLiteral("Write tests"), QStringLiteral("edge cases"),
                        AgentEditableTaskStatus::inProgress},
                       {QUuid::createUuid(), QStringLiteral("Ship"), std::nullopt, AgentEditableTaskStatus::blocked}};
    board.updatedBy = AgentEditableModuleWriter::user();
    board.agentWritesEnabled = false;
    board.externalSource = AgentEditableModuleExternalSource{AgentEditableModuleExternalSourceKind::tarvoProjectTasks,
                                                             QStringLiteral("P-1"), std::nullopt, now};
    const AgentEditableModuleAuditEntry entry{7, AgentEditableModuleAuditAction::append, brief.updatedAt,
                                              brief.updatedBy, QStringLiteral("Appended 3 chars."), 16};
    return {3,
            {{QStringLiteral("/work/app"), {brief, board}}},
            AgentEditableModuleSelectionByProject{{QStringLiteral("/work/app"), board.id}},
            AgentEditableModuleAuditLogByProject{{QStringLiteral("/work/app"), {entry}}}};
}

TEST(AgentEditableModulePayload, WritesTheFileShapeAndReadsItBackEqual)
{
    const AgentEditableModuleConfigPayload payload = fullPayload();
    const QByteArray bytes = payload.encoded();
    // Line breaks inside the content are escaped in JSON, so a raw one could come from formatting
    // alone.
    EXPECT_FALSE(bytes.contains('\n')) << "written without indentation";
    // Empty optionals leave their key out; no text in the payload contains the word itself.
    EXPECT_FALSE(bytes.contains("null"));

    const QJsonObject json = parseJsonObject(bytes).value();
    EXPECT_EQ(json.value(QLatin1StringView("version")).toInteger(), 3);
    const QJsonArray records = json.value(QLatin1StringView("recordsByProjectPath")).toObject().value(QLatin1StringView("/work/app")).toArray();
    ASSERT_EQ(records.size(), 2);
    const QJsonObject brief = records[0].toObject();
    // QJsonObject lists its keys sorted. externalSource is missing because the brief has none,
    // while the empty taskItems list is written.
    EXPECT_EQ(brief.keys(), (QStringList{"agentWritesEnabled", "content", "contentFormat", "id", "name", "revision",
                                         "scopeKey", "taskItems", "updatedAt", "updatedBy"}));
    EXPECT_TRUE(brief.value(QLatin1StringView("taskItems")).toArray().isEmpty());
    EXPECT_EQ(brief.value(QLatin1StringView("id")).toString(), uuidText(payload.recordsByProjectPath.first()[0].id));
    EXPECT_EQ(brief.value(QLatin1StringView("id")).toString(), brief.value(QLatin1StringView("id")).toString().toUpper());
    // Dates are stored as seconds since 2001, not 1970.
    EXPECT_DOUBLE_EQ(brief.value(QLatin1StringView("updatedAt")).toDouble(), now.referenceSeconds() + 0.125);
    EXPECT_EQ(brief.value(QLatin1StringView("updatedBy")).toObject().value(QLatin1StringView("paneID")).toString(), "%3");
    const QJsonObject board = records[1].toObject();
    EXPECT_EQ(board.value(QLatin1StringView("externalSource")).toObject().keys(),
              (QStringList{"kind", "projectID", "refreshedAt"}));
    EXPECT_EQ(board.value(QLatin1StringView("taskItems")).toArray()[0].toObject().value(QLatin1StringView("status")).toString(),
              "in_progress");
    EXPECT_TRUE(json.contains(QLatin1StringView("selectedRecordIDByProjectPath")));
    EXPECT_TRUE(json.contains(QLatin1StringView("auditLogByProjectPath")));

    EXPECT_EQ(AgentEditableModuleConfigPayload::decode(bytes, now), payload);
}

TEST(AgentEditableModulePayload, ReadsOlderShapes)
{
    // The input mixes several older habits: a lone record, ids that are plain text, dates in three
    // units, loose writer names and no version.
    const auto payload = AgentEditableModuleConfigPayload::fromJson(object(R"({
        "recordsByProjectPath": {
            "/p/one": {"id": "brief-one", "scopeKey": "/p/one", "updatedAt": 1700000000000,
                       "updatedBy": {"source": " OpenAI Codex "}, "revision": 4, "agentWritesEnabled": true},
            "/p/two": [
                {"id": "a1b2c3d4-0000-4000-8000-00000000000a", "name": "Plan", "scopeKey": "/p/two",
                 "updatedAt": " 1700000000 ", "updatedBy": {"source": "gpt"}, "revision": 1, "agentWritesEnabled": true},
                {"id": "legacy-two", "name": "Notes", "scopeKey": "/p/two", "contentFormat": "checklist", "content": "x",
                 "updatedAt": 721692800, "updatedBy": {"source": "Claude-Code", "sessionID": "s1"},
                 "revision": 2, "agentWritesEnabled": false}],
            "/p/bad": [{"scopeKey": "/p/bad", "revision": 1}]
        },
        "selectedRecordIDByProjectPath": {"/p/two": "legacy-two", "/p/gone": 5}
    })"), now);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->version, 2);
    EXPECT_FALSE(payload->auditLogByProjectPath);
    // The record of /p/bad lacks its date, writer and write permission, so it doesn't decode and
    // its project is not among the readable ones.
    EXPECT_EQ(payload->recordsByProjectPath.keys(), (QStringList{"/p/one", "/p/two"}));

    // A single record instead of a list, with every optional key missing.
    const auto &one = payload->recordsByProjectPath.value("/p/one");
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].id, legacyIdentifierUUID("brief-one"));
    EXPECT_EQ(one[0].name, "Agent Brief");
    EXPECT_EQ(one[0].contentFormat, AgentEditableModuleContentFormat::markdown);
    EXPECT_TRUE(one[0].content.isEmpty());
    EXPECT_TRUE(one[0].taskItems.isEmpty());
    EXPECT_EQ(one[0].updatedAt, now) << "milliseconds since 1970";
    EXPECT_EQ(one[0].updatedBy.source, AgentEditableModuleWriterSource::codex);

    const auto &two = payload->recordsByProjectPath.value("/p/two");
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].id, QUuid::fromString(QStringLiteral("A1B2C3D4-0000-4000-8000-00000000000A")));
    EXPECT_EQ(two[0].updatedAt, now) << "seconds since 1970 as text";
    EXPECT_EQ(two[0].updatedBy.source, AgentEditableModuleWriterSource::user);
    EXPECT_EQ(two[1].updatedAt, now) << "seconds since 2001";
    EXPECT_EQ(two[1].updatedBy, (AgentEditableModuleWriter{AgentEditableModuleWriterSource::claude, "s1", std::nullopt}));

    // The selection's old text names the same record; a project without one selects
    // its first record; a value that is not text is skipped.
    ASSERT_TRUE(payload->selectedRecordIDByProjectPath);
    EXPECT_EQ(*payload->selectedRecordIDByProjectPath,
              (AgentEditableModuleSelectionByProject{{"/p/one", one[0].id}, {"/p/two", two[1].id}}));
}

TEST(AgentEditableModulePayload, RefusesTheWholeFileOnlyWhereOlderVersionsNeverWrote)
{
    // In order: not an object, no records, a version given as text, a fractional version, records
    // as a list, an audit log as a list. A wrong type at this level fails the file, unlike a bad
    // record inside it.
    const char *unreadable[] = {
        R"([])",
        R"({"version": 3})",
        R"({"version": "3", "recordsByProjectPath": {}})",
        R"({"version": 2.5, "recordsByProjectPath": {}})",
        R"({"recordsByProjectPath": []})",
        R"({"recordsByProjectPath": {}, "auditLogByProjectPath": []})",
    };
    for (const char *json : unreadable)
        EXPECT_FALSE(AgentEditableModuleConfigPayload::decode(json, now)) << json;

    const auto empty = AgentEditableModuleConfigPayload::decode(R"({"recordsByProjectPath": {}})", now);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, (AgentEditableModuleConfigPayload{2, {}, std::nullopt, std::nullopt}));
}

TEST(AgentEditableModuleRecord, FailsOnBadFields)
{
    // id, name, format, content, task items and external source are left out, and the record still
    // decodes without them.
    const QJsonObject good = object(R"({"scopeKey": "/p", "updatedAt": 1, "updatedBy": {"source": "user"},
                                        "revision": 1, "agentWritesEnabled": true})");
    // The base record has to decode first, or the failures below would prove nothing about the key
    // that was changed.
    ASSERT_TRUE(AgentEditableModuleRecord::fromJson(good, now));
    // nullopt removes the key.
    const std::pair<const char *, std::optional<QJsonValue>> breakers[] = {
        {"scopeKey", std::nullopt},
        {"updatedAt", std::nullopt},
        {"name", 5},
        {"contentFormat", "table"},
        {"content", QJsonArray()},
        {"taskItems", QJsonArray{QJsonObject{{"id", "not-a-uuid"}, {"title", "t"}, {"status", "todo"}}}},
        {"updatedAt", "yesterday"},
        {"updatedBy", QJsonObject{{"sessionID", "s"}}},
        {"revision", 1.5},
        {"agentWritesEnabled", "yes"},
        {"externalSource", QJsonObject{{"kind", "tarvo_project_tasks"}, {"refreshedAt", QJsonValue()}}},
    };
    // Each round changes one key of a fresh copy. An optional key may be missing, yet a present
    // one of the wrong type, such as a name of 5, still fails the record.
    for (const auto &[key, value] : breakers) {
        QJsonObject record = good;
        if (value)
            record.insert(QLatin1StringView(key), *value);
        else
            record.remove(QLatin1StringView(key));
        EXPECT_FALSE(AgentEditableModuleRecord::fromJson(record, now)) << key;
    }

}

// What this version cannot read may be a newer one's data: set aside, and written back
// as it was read, while everything else reads and writes as usual.
TEST(AgentEditableModulePayload, KeepsRecordsItCannotDecodeAndWritesThemBackAsRead)
{
    const QJsonObject good = object(R"({"id": "A1B2C3D4-0000-4000-8000-00000000000A", "scopeKey": "/p",
                                        "updatedAt": 1, "updatedBy": {"source": "user"}, "revision": 1,
                                        "agentWritesEnabled": true})");
    QJsonObject newFormat = good;
    newFormat.insert("contentFormat", "outline");
    newFormat.insert("content", "keep me");
    QJsonObject textRevision = good;
    textRevision.insert("revision", "7");
    QJsonObject records;
    records.insert("/good", QJsonArray{good});
    records.insert("/mixed", QJsonArray{newFormat, good});
    records.insert("/text", QJsonArray{textRevision});
    records.insert("/single", textRevision);
    // Elements that aren't even objects, including a null, are kept as well.
    records.insert("/odd", QJsonArray{5, QJsonValue()});
    const auto payload = AgentEditableModuleConfigPayload::fromJson(
        QJsonObject{{"version", 3}, {"recordsByProjectPath", records}}, now);
    ASSERT_TRUE(payload);
    // A project appears here with at least one decoded record; /text, /single and /odd have none
    // and are found in the map of kept elements.
    EXPECT_EQ(payload->recordsByProjectPath.keys(), (QStringList{"/good", "/mixed"}));
    EXPECT_EQ(payload->recordsByProjectPath.value("/mixed").size(), 1);
    // Without the file's text, what is kept is written as Qt writes it.
    const auto texts = [](const QJsonArray &values) {
        QList<QByteArray> list;
        for (const QJsonValue &value : values)
            list.append(compactJsonText(value));
        return list;
    };
    EXPECT_EQ(payload->undecodableRecordsByProjectPath,
              (AgentEditableModuleUndecodableJsonByProject{{"/mixed", texts({newFormat})},
                                                           {"/text", texts({textRevision})},
                                                           {"/single", texts({textRevision})},
                                                           {"/odd", texts({5, QJsonValue()})}}));

    const QJsonObject written =
        parseJsonObject(payload->encoded()).value().value("recordsByProjectPath").toObject();
    EXPECT_EQ(written.value("/text"), QJsonArray{textRevision});
    EXPECT_EQ(written.value("/single"), QJsonArray{textRevision}) << "one record, now in a list of one";
    EXPECT_EQ(written.value("/odd"), (QJsonArray{5, QJsonValue()}));
    // The kept element was first in the input and comes second here: decoded records are written
    // before the kept ones, so positions in a list can change.
    const QJsonArray mixed = written.value("/mixed").toArray();
    ASSERT_EQ(mixed.size(), 2);
    EXPECT_EQ(mixed[1], newFormat);
    EXPECT_EQ(AgentEditableModuleConfigPayload::decode(payload->encoded(), now), payload);
}

// Builds a record as text, so a test controls each byte of the file around it. The arguments go in
// unescaped and must hold no quotes or backslashes.
QByteArray recordText(const char *id, const char *scopeKey)
{
    return QByteArray(R"({"id":")") + id + R"(","scopeKey":")" + scopeKey
        + R"(","updatedAt":1,"updatedBy":{"source":"user"},"revision":2,"agentWritesEnabled":true})";
}

// An audit entry that does not decode is set aside as a record is: the project's other
// entries, every project's records and every other log still read.
TEST(AgentEditableModulePayload, KeepsAuditEntriesItCannotDecodeAndReadsEverythingElse)
{
    const QByteArray good =
        R"({"revision":2,"action":"replace","timestamp":1,"writer":{"source":"user"},"summary":"s","contentLength":3})";
    // One fault each: a revision as text, an unknown action, a missing contentLength, and an
    // element that isn't an object.
    const QByteArray bad[] = {
        R"({"revision":"x","action":"replace","timestamp":1,"writer":{"source":"user"},"summary":"s","contentLength":3})",
        R"({"revision":2,"action":"rewrite","timestamp":1,"writer":{"source":"user"},"summary":"s","contentLength":3})",
        R"({"revision":2,"action":"clear","timestamp":1,"writer":{"source":"user"},"summary":"s"})",
        "5",
    };
    const auto goodEntry = AgentEditableModuleAuditEntry::fromJson(parseJsonObject(good).value(), now);
    ASSERT_TRUE(goodEntry);
    for (const QByteArray &entry : bad) {
        SCOPED_TRACE(entry.toStdString());
        // /p/one has a good and a bad entry, /p/two just a bad one, and /p/three a log without any
        // records.
        const QByteArray file = R"({"recordsByProjectPath":{"/p/one":[)" + recordText("one", "/p/one")
            + R"(],"/p/two":[)" + recordText("two", "/p/two") + R"(]},"auditLogByProjectPath":{"/p/one":[)" + good
            + ',' + entry + R"(],"/p/two":[)" + entry + R"(],"/p/three":[)" + good + "]}}";
        const auto payload = AgentEditableModuleConfigPayload::decode(file, now);
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->recordsByProjectPath.keys(), (QStringList{"/p/one", "/p/two"}));
        // /p/two drops out because none of its entries decoded; /p/three stays, as a log doesn't
        // need records beside it.
        EXPECT_EQ(payload->auditLogByProjectPath,
                  (AgentEditableModuleAuditLogByProject{{"/p/one", {*goodEntry}}, {"/p/three", {*goodEntry}}}));
        EXPECT_EQ(payload->undecodableAuditEntriesByProjectPath,
                  (AgentEditableModuleUndecodableJsonByProject{{"/p/one", {entry}}, {"/p/two", {entry}}}));

        const QByteArray written = payload->encoded();
        // The good entry is compared in its re-encoded form and the bad one as its original bytes,
        // which follow after it.
        EXPECT_TRUE(written.contains(R"("/p/one":[)" + compactJsonText(goodEntry->toJson()) + ',' + entry + "]"))
            << written.toStdString();
        EXPECT_TRUE(written.contains(R"("/p/two":[)" + entry + "]")) << written.toStdString();
        EXPECT_EQ(AgentEditableModuleConfigPayload::decode(written, now), payload);
    }
}

// QJsonValue would write these differently: numbers through a double, strings
// unescaped, keys sorted, white space dropped. Kept elements go back as they were read.
TEST(AgentEditableModulePayload, KeptElementsGoBackAsTheTextTheyWereRead)
{
    // None of them decodes as a record or an audit entry: the revision is text, or the needed keys
    // are missing.
    const QByteArray kept[] = {
        R"({"scopeKey":"/p","revision":"7","big":123456789012345678901234567890,"zero":-0.0})",
        R"({"z":"\/\u00e9","a":1.50,"e":1E2})",
        "{ \"revision\" : \"x\" ,\n  \"n\" : -0 }",
    };
    const QByteArray list = kept[0] + ',' + kept[1] + ',' + kept[2];
    // An escaped project key, a lone record, a repeated key (the last one counts).
    const QByteArray file = R"({"version":3,"recordsByProjectPath":{"/p/\u00e9":[)" + recordText("good", "/p") + ','
        + list + R"(],"/lone":)" + kept[0] + R"(,"/twice":[{"first":1}],"/twice":[)" + kept[1]
        + R"(]},"auditLogByProjectPath":{"/p/\u00e9":[)" + list + "]}}";
    // decode works from the file's bytes and can keep the original text; fromJson gets parsed
    // values, where that text is already lost.
    const auto payload = AgentEditableModuleConfigPayload::decode(file, now);
    ASSERT_TRUE(payload);
    const QList<QByteArray> all{kept[0], kept[1], kept[2]};
    EXPECT_EQ(payload->undecodableRecordsByProjectPath,
              (AgentEditableModuleUndecodableJsonByProject{
                  {QStringLiteral("/p/\u00e9"), all}, {"/lone", {kept[0]}}, {"/twice", {kept[1]}}}));
    EXPECT_EQ(payload->undecodableAuditEntriesByProjectPath,
              (AgentEditableModuleUndecodableJsonByProject{{QStringLiteral("/p/\u00e9"), all}}));

    const QByteArray written = payload->encoded();
    // One run stands among the records, after the good one, and one in the audit log.
    EXPECT_EQ(written.count(list), 2) << written.toStdString();
    EXPECT_TRUE(written.contains(R"("/lone":[)" + kept[0] + "]")) << written.toStdString();
    EXPECT_TRUE(written.contains(R"("/twice":[)" + kept[1] + "]")) << written.toStdString();
    EXPECT_EQ(AgentEditableModuleConfigPayload::decode(written, now), payload);
}

TEST(AgentEditableModuleDates, ReadNumbersInEitherEpochAndUnit)
{
    const double since1970 = now.secondsSince1970();
    const double since2001 = now.referenceSeconds();
    // Seven spellings of now: seconds and milliseconds since 1970, seconds since 2001, and the
    // same as text, also with blanks or an exponent. Format 'f' with 0 digits keeps the text free
    // of exponent and fraction.
    const QJsonValue sameMoment[] = {since1970, since1970 * 1000.0, since2001, QString::number(since1970, 'f', 0),
                                     QStringLiteral("  1.7e9\n"), QStringLiteral(" 721692800 "),
                                     QString::number(since1970 * 1000.0, 'f', 0)};
    for (const QJsonValue &value : sameMoment) {
        EXPECT_EQ(decodeFlexibleDate(QJsonObject{{"at", value}}, QLatin1StringView("at"), now), now)
            << value.toVariant().toString().toStdString();
    }
    // true must not count as 1, and nan, which Qt can convert to a number, must not become a date.
    for (const QJsonValue &value : {QJsonValue(QStringLiteral("soon")), QJsonValue(QStringLiteral("")), QJsonValue(),
                                    QJsonValue(true), QJsonValue(QStringLiteral("nan"))})
        EXPECT_FALSE(decodeFlexibleDate(QJsonObject{{"at", value}}, QLatin1StringView("at"), now));
    EXPECT_FALSE(decodeFlexibleDate(QJsonObject(), QLatin1StringView("at"), now));

    // Past dates round-trip; a date more than ~15.5 years ahead is nearer as a 1970
    // reading and comes back 31 years early.
    const Date past = now.addingSeconds(-86400.0 * 365 * 12);
    // Twelve years back is 343260800 since 2001. Read from 1970 the same number falls in 1980,
    // much farther from now, so the 2001 reading wins.
    EXPECT_EQ(resolvedStoredDate(past.referenceSeconds(), now), past);
    // Twenty years ahead is 1352412800 since 2001. Read from 1970 it falls in 2012, about 11 years
    // from now and so nearer than 20, and the 1970 reading wins.
    const Date future = now.addingSeconds(86400.0 * 365 * 20);
    EXPECT_EQ(resolvedStoredDate(future.referenceSeconds(), now),
              Date::fromSecondsSince1970(future.referenceSeconds()));
}

TEST(AgentEditableModuleWriter, FoldsSourceAliases)
{
    // Case and outer blanks don't matter, and Claude Code is known with a space, an underscore or
    // a hyphen. An unknown or empty name becomes the user and is not an error.
    const std::pair<const char *, AgentEditableModuleWriterSource> cases[] = {
        {"user", AgentEditableModuleWriterSource::user},
        {" Claude Code\n", AgentEditableModuleWriterSource::claude},
        {"claude_code", AgentEditableModuleWriterSource::claude},
        {"CLAUDE-CODE", AgentEditableModuleWriterSource::claude},
        {"  OpenAI Codex ", AgentEditableModuleWriterSource::codex},
        {"openai-codex", AgentEditableModuleWriterSource::codex},
        {"Codex", AgentEditableModuleWriterSource::codex},
        {"gpt", AgentEditableModuleWriterSource::user},
        {"", AgentEditableModuleWriterSource::user},
    };
    for (const auto &[text, source] : cases) {
        const auto writer = AgentEditableModuleWriter::fromJson(QJsonObject{{"source", text}});
        ASSERT_TRUE(writer) << text;
        EXPECT_EQ(writer->source, source) << text;
    }
    // A source that isn't text fails, unlike an unknown name; so does a pane of the wrong type,
    // although the pane is optional.
    EXPECT_FALSE(AgentEditableModuleWriter::fromJson(QJsonObject{{"source", 1}}));
    EXPECT_FALSE(AgentEditableModuleWriter::fromJson(QJsonObject{{"source", "user"}, {"paneID", 3}}));
}

// The first 16 of the 32 hash bytes become the UUID as they are, with no version or variant bits
// put in: the third group stays CFEA.
TEST(AgentEditableModuleIdentifiers, LegacyTextsHashToStableUuids)
{
    // SHA-256("abc") begins ba7816bf 8f01cfea 414140de 5dae2223.
    EXPECT_EQ(uuidText(legacyIdentifierUUID(QStringLiteral("abc"))), "BA7816BF-8F01-CFEA-4141-40DE5DAE2223");
    EXPECT_NE(legacyIdentifierUUID(QStringLiteral(" abc")), legacyIdentifierUUID(QStringLiteral("abc")));
    const QString uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    // Text that is already a UUID is parsed and not hashed, in either case of its letters.
    EXPECT_EQ(legacyIdentifierUUID(uuid), QUuid::fromString(uuid));
    EXPECT_EQ(legacyIdentifierUUID(uuid.toUpper()), QUuid::fromString(uuid));
    // Braced forms are not the stored UUID form, so they are hashed like any text.
    EXPECT_NE(legacyIdentifierUUID(u'{' + uuid + u'}'), QUuid::fromString(uuid));
}

TEST(AgentEditableModuleAuditEntry, IdentityJoinsRevisionSecondsSince1970AndAction)
{
    AgentEditableModuleAuditEntry entry;
    entry.revision = 12;
    entry.action = AgentEditableModuleAuditAction::writesDisabled;
    entry.timestamp = now;
    // Whole seconds keep one decimal, so 1700000000 appears as 1700000000.0; half a second more
    // then changes the identity though revision and action are the same.
    EXPECT_EQ(entry.id(), "12|1700000000.0|writesDisabled");
    entry.timestamp = now.addingSeconds(0.5);
    EXPECT_EQ(entry.id(), "12|1700000000.5|writesDisabled");
}

TEST(AgentEditableModuleWriteError, Descriptions)
{
    using Error = AgentEditableModuleWriteError;
    // A conflict without an expected revision drops that half of the sentence and names just the
    // current one.
    const std::pair<Error, const char *> cases[] = {
        {Error::revisionConflict(4, 6), "Revision conflict. Expected r4, current is r6."},
        {Error::revisionConflict(std::nullopt, 6), "Revision conflict. Current revision is r6."},
        {Error::of(Error::Kind::noProjectContext), "No active project context."},
        {Error::of(Error::Kind::writesDisabled), "Agent writes are currently disabled for this project."},
        {Error::of(Error::Kind::invalidPatch), "Patch writes require non-empty match and replacement text."},
        {Error::of(Error::Kind::patchTargetNotFound), "Patch target was not found in the current module content."},
    };
    for (const auto &[error, text] : cases)
        EXPECT_EQ(error.description(), QString::fromUtf8(text));
}

} // namespace
} // namespace qm
