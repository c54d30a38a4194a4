/*
 * Assembles the index of the compiler API and writes it as JSON. CompilerAPIIndexResponse::make
 * starts from the defaults in the header and adds what differs per call: the time, the base
 * address, the session summary and one entry per pack preview. The response's toJson then calls
 * the toJson of its parts, so the JSON nests as the structs do.
 */
#include "models/compiler_api_index_models.h"

#include "models/json_coding.h"

namespace qm {

QJsonObject CompilerAPIServiceDescriptor::toJson() const
{
    QJsonObject object{
        {QStringLiteral("name"), name},
        {QStringLiteral("version"), version},
        // The index keeps the plain number form for its one date.
        {QStringLiteral("generatedAt"), dateToJson(generatedAt, JsonDateStyle::ReferenceSeconds)},
        {QStringLiteral("readOnly"), readOnly},
        {QStringLiteral("capabilities"), QJsonArray::fromStringList(capabilities)},
    };
    // Stays outside the initializer list above, because that list writes each key it names, while
    // baseURL must have no key when it has no value.
    insertOptional(object, QLatin1StringView("baseURL"), baseURL);
    return object;
}

QList<CompilerAPIEndpointDescriptor> CompilerAPIEndpointDescriptor::standard()
{
    // Each row is filled by position as path, title, detail. All three are strings, so swapped
    // texts would still compile. Pack paths are not listed here; a reader finds them in the pack
    // entries.
    return {
        {QStringLiteral("/health"), QStringLiteral("Health"),
         QStringLiteral("Liveness probe for the local compiler API listener.")},
        {QStringLiteral("/v1/compiler"), QStringLiteral("Compiler API index"),
         QStringLiteral("Self-describing index for available endpoints, packs, and session inventory.")},
        {QStringLiteral("/v1/compiler/sessions/summary"), QStringLiteral("Session inventory summary"),
         QStringLiteral("Quick aggregate view of open tmux agent sessions by binary and project.")},
        {QStringLiteral("/v1/compiler/focus"), QStringLiteral("Focus diagnostics"),
         QStringLiteral("Read-only active focus state, including Codex Desktop resolver diagnostics.")},
        {QStringLiteral("/v1/compiler/activity/today"), QStringLiteral("Today activity summary"),
         QStringLiteral("Cross-project What I did today summary with focus time, commits, file changes, and live "
                        "session context.")},
    };
}

QJsonObject CompilerAPIEndpointDescriptor::toJson() const
{
    return QJsonObject{
        {QStringLiteral("path"), path},
        {QStringLiteral("title"), title},
        {QStringLiteral("detail"), detail},
    };
}

QJsonObject CompilerAPISessionDescriptor::toJson() const
{
    // The paths for the session list and its updates are told only here, while summaryPath also
    // stands in the endpoint list and has to match it.
    return QJsonObject{
        {QStringLiteral("path"), path},
        {QStringLiteral("updatesPath"), updatesPath},
        {QStringLiteral("summaryPath"), summaryPath},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("activePanePacksOnly"), activePanePacksOnly},
        {QStringLiteral("summary"), summary.toJson()},
    };
}

QJsonObject CompilerAPIPackDescriptor::toJson() const
{
    return QJsonObject{
        {QStringLiteral("kind"), kind},
        {QStringLiteral("title"), title},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("path"), path},
    };
}

CompilerAPIIndexResponse CompilerAPIIndexResponse::make(const QList<CompilerContextPackPreview> &previews,
                                                       const std::optional<QString> &baseURL,
                                                       const CompilerSessionInventorySummary &sessionSummary, Date now)
{
    // Construction already fills the endpoints and the fixed service and session texts, so only
    // the values of this call are set below.
    CompilerAPIIndexResponse index;
    index.api.generatedAt = now;
    index.api.baseURL = baseURL;
    index.sessions.summary = sessionSummary;
    for (const CompilerContextPackPreview &preview : previews) {
        // Only the summary comes from the preview; the rest follows from its kind. A preview of
        // kind diff gives "diff", "Diff", its detail, the summary and "/v1/compiler/packs/diff".
        // The pack's JSON text is left out, and two previews of one kind would give two entries.
        index.packs.append(CompilerAPIPackDescriptor{rawValue(preview.kind), compilerPackTitle(preview.kind),
                                                     compilerPackDetail(preview.kind), preview.summary,
                                                     compilerContextPackPath(preview.kind)});
    }
    return index;
}

QJsonObject CompilerAPIIndexResponse::toJson() const
{
    QJsonArray endpointArray;
    for (const CompilerAPIEndpointDescriptor &endpoint : endpoints)
        endpointArray.append(endpoint.toJson());
    // With no packs this stays an empty array, and the "packs" key is still written.
    QJsonArray packArray;
    for (const CompilerAPIPackDescriptor &pack : packs)
        packArray.append(pack.toJson());
    return QJsonObject{
        {QStringLiteral("status"), QStringLiteral("ok")},
        {QStringLiteral("api"), api.toJson()},
        {QStringLiteral("endpoints"), endpointArray},
        {QStringLiteral("sessions"), sessions.toJson()},
        {QStringLiteral("packs"), packArray},
    };
}

} // namespace qm
