/*
 * One table of stored keys and member pointers drives the emptiness test, the writing and the
 * reading, so the three cannot disagree on a key. A new colour needs its member, its row here and
 * a larger array size in both declarations.
 */
#include "ui/theme/theme_overrides.h"

#include "models/strict_json_reader.h"

#include <algorithm>

namespace qm {

const std::array<ThemeOverrides::Field, 14> &ThemeOverrides::fields()
{
    // The size must equal the rows: a spare entry would hold a null key and a null member pointer,
    // which the loops would then use.
    static const std::array<Field, 14> list{{
        {"background", &ThemeOverrides::background},
        {"surface", &ThemeOverrides::surface},
        {"surfaceHover", &ThemeOverrides::surfaceHover},
        {"border", &ThemeOverrides::border},
        {"text1", &ThemeOverrides::text1},
        {"text2", &ThemeOverrides::text2},
        {"text3", &ThemeOverrides::text3},
        {"blue", &ThemeOverrides::blue},
        {"green", &ThemeOverrides::green},
        {"red", &ThemeOverrides::red},
        {"yellow", &ThemeOverrides::yellow},
        {"mint", &ThemeOverrides::mint},
        {"orange", &ThemeOverrides::orange},
        {"purple", &ThemeOverrides::purple},
    }};
    return list;
}

bool ThemeOverrides::isEmpty() const
{
    // Presence counts, not content, so a field holding an empty text makes the set non-empty.
    return std::none_of(fields().begin(), fields().end(),
                        [this](const Field &field) { return (this->*field.value).has_value(); });
}

QJsonObject ThemeOverrides::toJson() const
{
    QJsonObject object;
    for (const Field &field : fields())
        insertOptional(object, QLatin1StringView(field.key), this->*field.value);
    return object;
}

std::optional<ThemeOverrides> ThemeOverrides::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    ThemeOverrides overrides;
    for (const Field &field : fields())
        overrides.*field.value = read.optionalString(QLatin1StringView(field.key));
    // Asked once after the loop, so a bad value at any key discards the fields already read.
    if (!read.ok())
        return std::nullopt;
    return overrides;
}

} // namespace qm
