/*
 * Turns the panel settings into a JSON object and back, and keeps them in a file. Saving goes from
 * toJson to compact bytes to the writer; loading goes from the file's bytes through decode to
 * fromJson. Reading is all or nothing: one bad field rejects the whole record, so a caller never
 * gets half of the settings. save also hands decode to the writer as its test of whether the
 * existing file is readable, which ties the strictness of reading to what happens on writing.
 */
#include "placement/panel_preferences.h"

#include "base/quillmarsh_storage_paths.h"
#include "models/json_coding.h"
#include "models/strict_json_reader.h"
#include "writable/writable_files.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <algorithm>
#include <limits>

namespace qm {

namespace {

using namespace Qt::StringLiterals;

// These texts are the file format, used by both reading and writing. After renaming an optional
// one, files already written would lose that setting; after renaming a required one, they would be
// rejected.
constexpr auto kX = "x"_L1;
constexpr auto kY = "y"_L1;
constexpr auto kWidth = "width"_L1;
constexpr auto kHeight = "height"_L1;
constexpr auto kEnabled = "enabled"_L1;
constexpr auto kBundleIDs = "bundleIDs"_L1;
constexpr auto kSidebarEdge = "sidebarEdge"_L1;
constexpr auto kWindowPlacement = "windowPlacement"_L1;
constexpr auto kShowsBothEdges = "showsBothEdges"_L1;
constexpr auto kInactiveBehavior = "terminalAppInactiveBehavior"_L1;
constexpr auto kTuckTabVerticalFraction = "tuckTabVerticalFraction"_L1;
constexpr auto kBottomPanelHeight = "bottomPanelHeight"_L1;
constexpr auto kLeftSidebarWidth = "leftSidebarWidth"_L1;
constexpr auto kRightSidebarWidth = "rightSidebarWidth"_L1;
constexpr auto kLastScreenID = "lastScreenID"_L1;
constexpr auto kPreferredScreenID = "preferredScreenID"_L1;
constexpr auto kFloatingFrame = "floatingFrame"_L1;

bool isAbsent(const QJsonObject &object, QLatin1StringView key)
{
    // An explicit JSON null counts the same as a missing key.
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull();
}

// The strict reader has no Booleans; these follow its rules: a present value of
// another type fails the record.
bool readBool(const QJsonObject &object, QLatin1StringView key, bool &ok)
{
    // `ok` is only ever cleared here, so one flag can gather the failures of several calls. The
    // false returned on failure is a filler and means nothing until `ok` has been checked.
    const auto value = jsonBool(object, key);
    if (!value)
        ok = false;
    return value.value_or(false);
}

std::optional<bool> readOptionalBool(const QJsonObject &object, QLatin1StringView key, bool &ok)
{
    // Absence is tested first because readBool treats a missing value as a failure, while here it
    // is a valid answer.
    if (isAbsent(object, key))
        return std::nullopt;
    return readBool(object, key, ok);
}

void insertDisplayID(QJsonObject &object, QLatin1StringView key, const std::optional<quint32> &id)
{
    // QJsonValue has no unsigned constructor, and int would turn numbers above 2147483647
    // negative; qint64 holds the full range of quint32.
    if (id)
        object.insert(key, qint64(*id));
}

} // namespace

PersistedPanelFrame PersistedPanelFrame::fromRect(const QRectF &rect)
{
    // The y value is copied without a flip, so it still means the bottom edge.
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

QRectF PersistedPanelFrame::toRect() const
{
    return {x, y, width, height};
}

QJsonObject PersistedPanelFrame::toJson() const
{
    return {{kX, x}, {kY, y}, {kWidth, width}, {kHeight, height}};
}

std::optional<PersistedPanelFrame> PersistedPanelFrame::fromJson(const QJsonObject &object)
{
    StrictJsonReader reader(object);
    // All four numbers are read before ok() is asked, so a single check covers them. No range is
    // imposed here; holding the frame to a screen is left to the placement functions.
    PersistedPanelFrame frame{reader.number(kX), reader.number(kY), reader.number(kWidth), reader.number(kHeight)};
    if (!reader.ok())
        return std::nullopt;
    return frame;
}

QJsonObject PersistedPanelPreferences::toJson() const
{
    // Sorting a copy leaves the record untouched and makes the output independent of the list's
    // order; duplicates stay. A record holding "b", "a" reads back as "a", "b" and then compares
    // unequal to the first, since operator== respects order.
    QStringList sorted = bundleIDs;
    std::sort(sorted.begin(), sorted.end());
    // These two are written even when false or empty, because fromJson rejects a record without
    // them.
    QJsonObject object{{kEnabled, enabled}, {kBundleIDs, QJsonArray::fromStringList(sorted)}};
    if (sidebarEdge)
        object.insert(kSidebarEdge, rawValue(*sidebarEdge));
    if (windowPlacement)
        object.insert(kWindowPlacement, rawValue(*windowPlacement));
    insertOptional(object, kShowsBothEdges, showsBothEdges);
    if (terminalAppInactiveBehavior)
        object.insert(kInactiveBehavior, rawValue(*terminalAppInactiveBehavior));
    insertOptional(object, kTuckTabVerticalFraction, tuckTabVerticalFraction);
    insertOptional(object, kBottomPanelHeight, bottomPanelHeight);
    insertOptional(object, kLeftSidebarWidth, leftSidebarWidth);
    insertOptional(object, kRightSidebarWidth, rightSidebarWidth);
    insertDisplayID(object, kLastScreenID, lastScreenID);
    insertDisplayID(object, kPreferredScreenID, preferredScreenID);
    insertOptionalRecord(object, kFloatingFrame, floatingFrame);
    return object;
}

std::optional<PersistedPanelPreferences> PersistedPanelPreferences::fromJson(const QJsonObject &object)
{
    StrictJsonReader reader(object);
    // Failures are kept in two places: `ok` collects those of the Booleans and display numbers,
    // the reader those of its own calls. Both have to be checked before the record is returned.
    bool ok = true;
    PersistedPanelPreferences record;
    record.enabled = readBool(object, kEnabled, ok);
    record.bundleIDs = reader.stringList(kBundleIDs);
    record.sidebarEdge = reader.optionalRawValue<SidebarEdge>(kSidebarEdge, sidebarEdgeFromRawValue);
    record.windowPlacement =
        reader.optionalRawValue<SidebarWindowPlacement>(kWindowPlacement, sidebarWindowPlacementFromRawValue);
    record.showsBothEdges = readOptionalBool(object, kShowsBothEdges, ok);
    record.terminalAppInactiveBehavior = reader.optionalRawValue<SidebarTerminalAppInactiveBehavior>(
        kInactiveBehavior, sidebarTerminalAppInactiveBehaviorFromRawValue);
    record.tuckTabVerticalFraction = reader.optionalNumber(kTuckTabVerticalFraction);
    record.bottomPanelHeight = reader.optionalNumber(kBottomPanelHeight);
    record.leftSidebarWidth = reader.optionalNumber(kLeftSidebarWidth);
    record.rightSidebarWidth = reader.optionalNumber(kRightSidebarWidth);
    // Display numbers are whole, not negative and fit 32 bits.
    for (auto [key, slot] : {std::pair{kLastScreenID, &record.lastScreenID},
                             std::pair{kPreferredScreenID, &record.preferredScreenID}}) {
        // The range is checked before narrowing, because the cast would wrap: 4294967296 would
        // become display 0. An absent key leaves the slot empty and is no failure.
        const auto number = reader.optionalInteger(key);
        if (number && (*number < 0 || *number > std::numeric_limits<quint32>::max()))
            ok = false;
        else if (number)
            *slot = quint32(*number);
    }
    record.floatingFrame = reader.optionalObject<PersistedPanelFrame>(kFloatingFrame);
    if (!ok || !reader.ok())
        return std::nullopt;
    return record;
}

std::optional<PersistedPanelPreferences> PersistedPanelPreferences::decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON with an array at the top is refused too, and empty input already fails to parse.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

namespace PanelPreferencesFile {

QString defaultPath()
{
    return quillmarshHomeDirectoryPath() + QStringLiteral("/app-filter.json");
}

std::optional<PersistedPanelPreferences> load(const QString &path)
{
    const FileContents contents = readWholeFile(path);
    // The result does not tell a missing file from a damaged one; save makes that distinction for
    // itself.
    if (contents.status != FileContents::Status::read)
        return std::nullopt;
    return PersistedPanelPreferences::decode(contents.bytes);
}

std::optional<QString> save(const QString &path, const PersistedPanelPreferences &preferences, Date now)
{
    const QByteArray bytes = QJsonDocument(preferences.toJson()).toJson(QJsonDocument::Compact);
    // Any rule added to fromJson also widens what counts as unreadable here. A file whose
    // lastScreenID is -1 is sound JSON, yet decode refuses it, so it is handled like a damaged
    // one.
    return writeDataFileKeepingUnreadable(
        path, bytes, [](const QByteArray &existing) { return PersistedPanelPreferences::decode(existing).has_value(); },
        now);
}

} // namespace PanelPreferencesFile

} // namespace qm
