#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <array>
#include <optional>

namespace qm {

// The user's replacement colours for fourteen theme roles, as hexadecimal texts kept
// exactly as stored; a text that is no usable colour is skipped when applied.
struct ThemeOverrides {
    std::optional<QString> background;
    std::optional<QString> surface;
    std::optional<QString> surfaceHover;
    std::optional<QString> border;
    std::optional<QString> text1;
    std::optional<QString> text2;
    std::optional<QString> text3;
    std::optional<QString> blue;
    std::optional<QString> green;
    std::optional<QString> red;
    std::optional<QString> yellow;
    std::optional<QString> mint;
    std::optional<QString> orange;
    std::optional<QString> purple;

    bool operator==(const ThemeOverrides &) const = default;

    bool isEmpty() const;

    // Only present fields are written; the empty set is an empty object.
    QJsonObject toJson() const;
    // Missing and null keys are absent, unknown keys ignored; a value that is not a
    // string fails the whole record.
    static std::optional<ThemeOverrides> fromJson(const QJsonObject &object);

    // The fourteen fields with their stored keys, in field order.
    struct Field {
        const char *key;
        std::optional<QString> ThemeOverrides::*value;
    };
    static const std::array<Field, 14> &fields();
};

} // namespace qm
