#pragma once

// The body of /v1/compiler and /v1/compiler/packs: the self-describing entry point of
// the compiler API. Unlike the other bodies, its one date (`api.generatedAt`) is written
// as a number of seconds since 2001.

#include "base/date.h"
#include "models/compiler_context_pack_models.h"
#include "models/compiler_session_inventory_models.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace qm {

struct CompilerAPIServiceDescriptor {
    QString name = QStringLiteral("quillmarsh-compiler-api");
    qint64 version = 1;
    Date generatedAt;
    std::optional<QString> baseURL;
    bool readOnly = true;
    QStringList capabilities{QStringLiteral("localhost_only"),    QStringLiteral("read_only"),
                             QStringLiteral("session_inventory"), QStringLiteral("active_pane_packs"),
                             QStringLiteral("focus_diagnostics"), QStringLiteral("daily_activity")};

    bool operator==(const CompilerAPIServiceDescriptor &) const = default;
    QJsonObject toJson() const;
};

struct CompilerAPIEndpointDescriptor {
    QString path;
    QString title;
    QString detail;

    // The five main endpoints, in the order the index lists them.
    static QList<CompilerAPIEndpointDescriptor> standard();

    bool operator==(const CompilerAPIEndpointDescriptor &) const = default;
    QJsonObject toJson() const;
};

struct CompilerAPISessionDescriptor {
    QString path = QStringLiteral("/v1/compiler/sessions");
    QString updatesPath = QStringLiteral("/v1/compiler/sessions/updates");
    QString summaryPath = QStringLiteral("/v1/compiler/sessions/summary");
    QString detail = QStringLiteral(
        "Global tmux agent session inventory. Pack endpoints remain active-pane snapshots only.");
    bool activePanePacksOnly = true;
    CompilerSessionInventorySummary summary;

    bool operator==(const CompilerAPISessionDescriptor &) const = default;
    QJsonObject toJson() const;
};

struct CompilerAPIPackDescriptor {
    QString kind;
    QString title;
    QString detail;
    QString summary;
    QString path;

    bool operator==(const CompilerAPIPackDescriptor &) const = default;
    QJsonObject toJson() const;
};

struct CompilerAPIIndexResponse {
    CompilerAPIServiceDescriptor api;
    QList<CompilerAPIEndpointDescriptor> endpoints = CompilerAPIEndpointDescriptor::standard();
    CompilerAPISessionDescriptor sessions;
    QList<CompilerAPIPackDescriptor> packs;

    // One pack entry per preview, in the previews' order.
    static CompilerAPIIndexResponse make(const QList<CompilerContextPackPreview> &previews,
                                         const std::optional<QString> &baseURL,
                                         const CompilerSessionInventorySummary &sessionSummary, Date now);

    bool operator==(const CompilerAPIIndexResponse &) const = default;
    // With "status" "ok".
    QJsonObject toJson() const;
};

} // namespace qm
