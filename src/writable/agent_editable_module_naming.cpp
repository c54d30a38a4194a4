/*
 * Maps older module names to the current one, makes names distinct and finds the first Markdown
 * brief. Blank names fall back to agentBriefName in both naming functions, and the brief search
 * normalises each name it compares, so records with older names are found too.
 */
#include "writable/agent_editable_module_naming.h"

#include <QtCore/QSet>

namespace qm {

QString normalizedLegacyAgentEditableModuleName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return agentBriefName.toString();
    const QString lower = trimmed.toLower();
    if (lower == u"brief" || lower == u"agent editable module")
        return agentBriefName.toString();
    // The suffix keeps its letter case: "Brief Notes" becomes "Agent Brief Notes".
    if (lower.startsWith(u"brief "))
        return agentBriefName.toString() + u' ' + trimmed.mid(6);
    // 22 is the prefix's length with its final space, as 6 is for "brief ". The trim above ensures
    // that a character other than white space follows the prefix.
    if (lower.startsWith(u"agent editable module "))
        return agentBriefName.toString() + u' ' + trimmed.mid(22);
    return trimmed;
}

QString uniqueAgentEditableModuleName(const QString &base, const QList<AgentEditableModuleRecord> &existing,
                                      const std::optional<QUuid> &ignoring)
{
    QString wanted = base.trimmed();
    if (wanted.isEmpty())
        wanted = agentBriefName.toString();
    QSet<QString> taken;
    for (const AgentEditableModuleRecord &record : existing) {
        // Leaves out the record being named, so its present name does not count as taken.
        if (ignoring && record.id == *ignoring)
            continue;
        taken.insert(record.name.toLower());
    }
    if (!taken.contains(wanted.toLower()))
        return wanted;
    // With "Notes" and "notes 2" taken, "Notes" becomes "Notes 3". The loop ends because `taken`
    // is finite.
    for (qint64 number = 2;; ++number) {
        const QString candidate = wanted + u' ' + QString::number(number);
        if (!taken.contains(candidate.toLower()))
            return candidate;
    }
}

std::optional<qsizetype> primaryAgentBriefIndex(const QList<AgentEditableModuleRecord> &records)
{
    for (qsizetype index = 0; index < records.size(); ++index) {
        const AgentEditableModuleRecord &record = records[index];
        // A blank name matches as well, since it normalises to agentBriefName. This comparison
        // heeds letter case, unlike the one for unique names.
        if (record.contentFormat == AgentEditableModuleContentFormat::markdown
            && normalizedLegacyAgentEditableModuleName(record.name) == agentBriefName)
            return index;
    }
    return std::nullopt;
}

} // namespace qm
