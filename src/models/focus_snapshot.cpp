/*
 * Cuts a focus snapshot down to a storable size and converts it to and from JSON. Bounding works
 * on a copy: small helpers shorten lists first and then the texts that remain, with a separate
 * limit for each field. The JSON pair does no bounding itself, so a caller that wants a small
 * record calls boundedForHistoryStorage() before toJson(). Keys and the split between required and
 * optional fields must stay the same in toJson and fromJson.
 */
#include "models/focus_snapshot.h"

#include "base/characters.h"
#include "models/strict_json_reader.h"

namespace qm {

// The unit count is tried first because it is cheap; characters are counted only when it exceeds
// the limit. With a limit of 60, a text of 40 characters that take two units each has 80 units but
// is still returned whole.
QString boundedHistoryText(const QString &text, qsizetype limit)
{
    // A text of at most `limit` UTF-16 units has at most that many characters.
    if (text.size() <= limit || characterCount(text) <= limit)
        return text;
    // The three dots count towards the limit: at a limit of 60, a text of 75 characters keeps its
    // first 57 and ends up with exactly 60. The limit must therefore be at least 3.
    return prefixCharacters(text, limit - 3) + QStringLiteral("...");
}

namespace {

// An absent text stays absent rather than becoming an empty one.
void bound(std::optional<QString> &text, qsizetype limit)
{
    if (text)
        *text = boundedHistoryText(*text, limit);
}

void boundNames(std::optional<QStringList> &names, qsizetype count, qsizetype limit)
{
    if (!names)
        return;
    // The size check matters because resize also grows: without it, 3 names under a count of 16
    // would gain 13 empty ones.
    if (names->size() > count)
        names->resize(count);
    // Runs after the list was shortened, so no work goes into names that are dropped.
    for (QString &name : *names)
        name = boundedHistoryText(name, limit);
}

// The list rule of boundNames for activity records. Which texts a record has differs by type, so
// the caller passes capTexts, which receives each kept record by reference and shortens it in
// place.
template <typename T, typename CapTexts>
void focusHistoryBoundedActivities(std::optional<QList<T>> &activities, qsizetype count, CapTexts capTexts)
{
    if (!activities)
        return;
    if (activities->size() > count)
        activities->resize(count);
    for (T &activity : *activities)
        capTexts(activity);
}

} // namespace

FocusSnapshot FocusSnapshot::boundedForHistoryStorage() const
{
    // The original stays untouched; Qt's strings and lists share their data until the copy changes
    // them.
    FocusSnapshot s = *this;
    bound(s.focusIdentifier, 220);
    bound(s.appBundleID, 160);
    bound(s.focusTitle, 240);
    bound(s.projectPath, 360);
    bound(s.projectID, 220);
    bound(s.paneID, 220);
    bound(s.sessionName, 240);
    bound(s.windowIndex, 160);
    bound(s.paneIndex, 160);
    bound(s.currentPath, 360);
    bound(s.currentCommand, 160);
    // Only the lists are shortened, not the counts: toolCallCount may say 50 while toolActivities
    // keeps 16 records. The leading items survive, so the order in which a list was filled decides
    // what is stored.
    boundNames(s.recentToolNames, 16, 120);
    boundNames(s.openTodoTitles, 16, 180);
    boundNames(s.changedGitFiles, 24, 260);
    focusHistoryBoundedActivities(s.toolActivities, 16, [](FocusToolActivity &a) {
        a.id = boundedHistoryText(a.id, 220);
        a.toolName = boundedHistoryText(a.toolName, 80);
        a.detail = boundedHistoryText(a.detail, 360);
        a.status = boundedHistoryText(a.status, 60);
    });
    // A diff preview gets the largest text limit here, 1200 characters. It is optional, hence
    // bound() instead of a plain assignment.
    focusHistoryBoundedActivities(s.gitActivities, 24, [](FocusGitActivity &a) {
        a.id = boundedHistoryText(a.id, 260);
        a.fileName = boundedHistoryText(a.fileName, 320);
        a.status = boundedHistoryText(a.status, 60);
        bound(a.diffPreview, 1200);
    });
    focusHistoryBoundedActivities(s.commitActivities, 20, [](FocusCommitActivity &a) {
        a.id = boundedHistoryText(a.id, 120);
        a.summary = boundedHistoryText(a.summary, 320);
    });
    // Record fields not named in these functions are kept as they are.
    focusHistoryBoundedActivities(s.processActivities, 12, [](FocusProcessActivity &a) {
        a.id = boundedHistoryText(a.id, 160);
        a.processName = boundedHistoryText(a.processName, 80);
        a.commandLine = boundedHistoryText(a.commandLine, 360);
    });
    focusHistoryBoundedActivities(s.goalActivities, 12, [](FocusGoalActivity &a) {
        a.id = boundedHistoryText(a.id, 260);
        a.title = boundedHistoryText(a.title, 360);
        a.status = boundedHistoryText(a.status, 60);
        bound(a.detail, 240);
    });
    return s;
}

QJsonObject FocusSnapshot::toJson(JsonDateStyle style) const
{
    // These four fields always have a value and are always written; fromJson reads them with the
    // non-optional calls.
    QJsonObject o{{QLatin1String("focusSource"), rawValue(focusSource)},
                  {QLatin1String("toolCallCount"), toolCallCount},
                  {QLatin1String("agentTodoCount"), agentTodoCount},
                  {QLatin1String("gitStatusCount"), gitStatusCount}};
    insertOptional(o, QLatin1String("focusIdentifier"), focusIdentifier);
    insertOptional(o, QLatin1String("appBundleID"), appBundleID);
    insertOptional(o, QLatin1String("focusTitle"), focusTitle);
    insertOptional(o, QLatin1String("projectPath"), projectPath);
    insertOptional(o, QLatin1String("projectID"), projectID);
    insertOptional(o, QLatin1String("paneID"), paneID);
    insertOptional(o, QLatin1String("sessionName"), sessionName);
    insertOptional(o, QLatin1String("windowIndex"), windowIndex);
    insertOptional(o, QLatin1String("paneIndex"), paneIndex);
    insertOptional(o, QLatin1String("currentPath"), currentPath);
    insertOptional(o, QLatin1String("currentCommand"), currentCommand);
    insertOptional(o, QLatin1String("recentToolNames"), recentToolNames);
    insertOptional(o, QLatin1String("openTodoTitles"), openTodoTitles);
    insertOptional(o, QLatin1String("changedGitFiles"), changedGitFiles);
    // The date style matters only to the nested records, as the snapshot has no date of its own.
    insertOptionalRecords(o, QLatin1String("toolActivities"), toolActivities, style);
    insertOptionalRecords(o, QLatin1String("gitActivities"), gitActivities, style);
    insertOptionalRecords(o, QLatin1String("commitActivities"), commitActivities, style);
    insertOptionalRecords(o, QLatin1String("processActivities"), processActivities, style);
    insertOptionalRecords(o, QLatin1String("goalActivities"), goalActivities, style);
    return o;
}

// Reads all fields before looking at the reader once, so a failure at any key discards the whole
// snapshot instead of returning a partly filled one.
std::optional<FocusSnapshot> FocusSnapshot::fromJson(const QJsonObject &object)
{
    StrictJsonReader read(object);
    FocusSnapshot s;
    // The reader turns the stored text into the enum through the function passed here.
    s.focusSource = read.rawValue(QLatin1String("focusSource"), &focusSourceKindFromRawValue);
    s.focusIdentifier = read.optionalString(QLatin1String("focusIdentifier"));
    s.appBundleID = read.optionalString(QLatin1String("appBundleID"));
    s.focusTitle = read.optionalString(QLatin1String("focusTitle"));
    s.projectPath = read.optionalString(QLatin1String("projectPath"));
    s.projectID = read.optionalString(QLatin1String("projectID"));
    s.paneID = read.optionalString(QLatin1String("paneID"));
    s.sessionName = read.optionalString(QLatin1String("sessionName"));
    s.windowIndex = read.optionalString(QLatin1String("windowIndex"));
    s.paneIndex = read.optionalString(QLatin1String("paneIndex"));
    s.currentPath = read.optionalString(QLatin1String("currentPath"));
    s.currentCommand = read.optionalString(QLatin1String("currentCommand"));
    s.toolCallCount = read.integer(QLatin1String("toolCallCount"));
    s.agentTodoCount = read.integer(QLatin1String("agentTodoCount"));
    s.gitStatusCount = read.integer(QLatin1String("gitStatusCount"));
    s.recentToolNames = read.optionalStringList(QLatin1String("recentToolNames"));
    s.openTodoTitles = read.optionalStringList(QLatin1String("openTodoTitles"));
    s.changedGitFiles = read.optionalStringList(QLatin1String("changedGitFiles"));
    s.toolActivities = read.optionalList<FocusToolActivity>(QLatin1String("toolActivities"));
    s.gitActivities = read.optionalList<FocusGitActivity>(QLatin1String("gitActivities"));
    s.commitActivities = read.optionalList<FocusCommitActivity>(QLatin1String("commitActivities"));
    s.processActivities = read.optionalList<FocusProcessActivity>(QLatin1String("processActivities"));
    s.goalActivities = read.optionalList<FocusGoalActivity>(QLatin1String("goalActivities"));
    if (!read.ok())
        return std::nullopt;
    return s;
}

} // namespace qm
