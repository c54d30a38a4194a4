#pragma once

#include "models/focus_span_snapshot.h"

namespace qm {

// One continuous period during which one focus had the user's attention. Open while
// `endedAt` is absent; the history sets `endedAt`, `endedBecause` and `endSnapshot`
// together when it closes the span.
struct FocusSpan {
    QString id; // upper-case canonical UUID text
    Date startedAt;
    std::optional<Date> endedAt;
    QString enteredBecause;
    std::optional<QString> endedBecause;
    FocusSpanSnapshot startSnapshot;
    FocusSpanSnapshot endSnapshot; // absent while open

    bool isOpen() const { return !endedAt.has_value(); }
    // A span read as ending before it starts (written while a clock was set back, or by an
    // earlier version, or edited by hand) ends at its start instead, wherever it was read
    // from: no length is negative. True when it did.
    bool endAtStartWhereEarlier();

    bool operator==(const FocusSpan &) const = default;
    QJsonObject toJson(JsonDateStyle style = JsonDateStyle::ReferenceSeconds) const;
    static std::optional<FocusSpan> fromJson(const QJsonObject &object);
    // Compact JSON text and its parse, as the history database stores a span.
    QByteArray toJsonText() const;
    static std::optional<FocusSpan> fromJsonText(const QByteArray &text);
};

} // namespace qm
