/*
 * Turns the brief's markdown into a ParsedAgentEditableModule and supplies the card's texts:
 * subtitle, labels, agent instructions and approval message. Parsing is one pass that cuts the
 * text into lines; a heading line sets the section, and the items after it go to that section's
 * field until the next heading. The functions keep no state that changes between calls, so the
 * same input gives the same result.
 */
#include "ui/modules/writable/agent_brief_model.h"

#include <QtCore/QStringTokenizer>

namespace qm {

namespace {

enum class BriefSection { current, next, blockers, notes, other };

// The platform's newline characters: each one ends a line.
bool isNewline(QChar c)
{
    // U+000A to U+000D covers line feed, vertical tab, form feed and carriage return. A CR LF pair
    // therefore ends two lines, the second one empty, which the parser skips.
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// Compares the whole title, ignoring case, once the hashes at both ends and the spaces around it
// are gone: "## Next Actions ##" gives next, while "## Next steps" matches nothing and gives
// other.
BriefSection headingSection(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    // The bound matters for a line of hashes alone: begin stops at end, the title comes out empty
    // and the section is other.
    while (begin < end && line[begin] == u'#')
        ++begin;
    while (end > begin && line[end - 1] == u'#')
        --end;
    const QString heading = line.sliced(begin, end - begin).trimmed().toString().toLower();
    if (heading == u"current" || heading == u"current state")
        return BriefSection::current;
    if (heading == u"next" || heading == u"next actions")
        return BriefSection::next;
    if (heading == u"blockers" || heading == u"risks")
        return BriefSection::blockers;
    if (heading == u"notes" || heading == u"what changed")
        return BriefSection::notes;
    return BriefSection::other;
}

// Matches the whole item, so "None" is dropped while "None so far" stays a blocker.
bool isBlockerPlaceholder(const QString &item)
{
    static const QStringList placeholders{QStringLiteral("none"), QStringLiteral("none at the moment"),
                                          QStringLiteral("no blockers"), QStringLiteral("no blockers right now"),
                                          QStringLiteral("nothing at the moment")};
    return placeholders.contains(item.toLower());
}

} // namespace

ParsedAgentEditableModule parseAgentEditableModule(QStringView text)
{
    ParsedAgentEditableModule parsed;
    BriefSection section = BriefSection::other;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // Runs one step past the last character so that a final line without a newline is still
    // handled. The size test comes first, so text[size] is never read.
    for (qsizetype index = 0; index <= size; ++index) {
        if (index < size && !isNewline(text[index]))
            continue;
        const QStringView line = text.sliced(start, index - start).trimmed();
        start = index + 1;
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'#')) {
            // An unknown title changes the section too; otherwise the items under it would be
            // added to the section before it.
            section = headingSection(line);
            continue;
        }
        QStringView item = line;
        // Takes off one dash bullet. A line without it is an item as well, and other markers such
        // as "* " stay in the text.
        if (item.startsWith(u"- "))
            item = item.sliced(2).trimmed();
        // A lone dash, as the template has under each heading, was trimmed to "-" and so missed
        // the "- " test above. Skipping it here makes the unfilled template parse to an empty
        // brief.
        if (item.isEmpty() || item == u"-")
            continue;
        const QString value = item.toString();
        switch (section) {
        case BriefSection::current:
            // The first item wins: "A" then "B" under Current gives currentLine "A" and the note
            // "B", also when "B" stands under a second Current heading.
            if (!parsed.currentLine)
                parsed.currentLine = value;
            else
                parsed.notes.append(value);
            break;
        case BriefSection::next: parsed.nextItems.append(value); break;
        case BriefSection::blockers:
            if (!isBlockerPlaceholder(value))
                parsed.blockers.append(value);
            break;
        case BriefSection::notes:
        case BriefSection::other: parsed.notes.append(value); break;
        }
    }
    return parsed;
}

namespace AgentBrief {

const QString &agentInstructionsText()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The template's headings must remain among those headingSection knows, or briefs
    // written from it would land in the notes.
    static const QString text = QString::fromUtf8(
        R"TEXT(You are updating this repo's Quillmarsh `Agent Brief`.

What this is:
- A small project-scoped working brief shown in the Quillmarsh sidebar.
- It is used by humans and agents as a fast status/readiness surface.
- It is not a journal, meeting note, changelog, or long status dump.

Where to write it:
- File: `.quillmarsh/brief.md` in your current working directory / current repo only.
- Do not write to any absolute path.
- Do not update a brief in another repo, even if prior context mentions one.
- Before writing, run `pwd` and confirm the target resolves to `$PWD/.quillmarsh/brief.md`.

How to apply it if you can edit files directly:
- Open `.quillmarsh/brief.md` under the current working directory.
- Replace the full file contents with your new markdown.
- If `.quillmarsh/brief.md` does not exist, create it only if `.quillmarsh/` exists.

Important:
- If you cannot safely edit the target file directly, return only the full replacement brief as markdown.
- Do not return JSON, patches, explanations, or instructions.
- Do not describe UI clicks or operator steps.

Rules:
- Use markdown only.
- Keep it short.
- Use these sections only: Current, Next, Blockers, optional Notes.
- Use 1 line for Current.
- Use short bullet items for Next and Blockers.
- If there are no blockers, leave Blockers as a single `-` line.
- Do not write filler like `none at the moment` or `no blockers right now`.
- Do not turn it into a long journal or status dump.
- Do not add extra sections.

Template:
## Current
-

## Next
-

## Blockers
-)TEXT");
    return text;
}

std::optional<QString> subtitle(const std::optional<AgentEditableModuleRecord> &record)
{
    if (!record)
        return std::nullopt;
    return QString::number(record->revision) + QStringLiteral(" revs");
}

QList<AgentEditableModuleAuditEntry> contentWrites(const QList<AgentEditableModuleAuditEntry> &entries)
{
    QList<AgentEditableModuleAuditEntry> writes;
    // Keeps the order of the entries without sorting, so the result is newest first only when the
    // input is.
    for (const AgentEditableModuleAuditEntry &entry : entries) {
        // Only the two switches are excluded, so an action added to the enum would count as a
        // content write and need a label in actionLabel.
        if (entry.action != AgentEditableModuleAuditAction::writesEnabled
            && entry.action != AgentEditableModuleAuditAction::writesDisabled)
            writes.append(entry);
    }
    return writes;
}

QString writerName(AgentEditableModuleWriterSource source)
{
    switch (source) {
    case AgentEditableModuleWriterSource::user: return QStringLiteral("User");
    case AgentEditableModuleWriterSource::claude: return QStringLiteral("Claude");
    case AgentEditableModuleWriterSource::codex: return QStringLiteral("Codex");
    }
    // Reached only by a value outside the listed sources. Without a default case, compilers can
    // warn when a new source has no name here.
    return QString();
}

QString actionLabel(AgentEditableModuleAuditAction action)
{
    switch (action) {
    case AgentEditableModuleAuditAction::replace: return QStringLiteral("Replace");
    case AgentEditableModuleAuditAction::append: return QStringLiteral("Append");
    case AgentEditableModuleAuditAction::patch: return QStringLiteral("Patch");
    case AgentEditableModuleAuditAction::clear: return QStringLiteral("Clear");
    case AgentEditableModuleAuditAction::writesEnabled:
    case AgentEditableModuleAuditAction::writesDisabled: break;
    }
    return QString();
}

QString approvalMessageHtml(const QString &codeFamily)
{
    // Every back-quoted run becomes inline code; the rest is escaped text.
    const QString open = QStringLiteral("<code style=\"font-family: '%1'\">").arg(codeFamily.toHtmlEscaped());
    QString html;
    bool code = false;
    // The tokenizer keeps empty parts by default, so text and code alternate strictly even if the
    // message began with a back quote. The present message has four back quotes and gives five
    // parts, the second and fourth being code.
    for (QStringView part : QStringTokenizer(approvalMessage, u'`')) {
        // Escaping comes before the tags are added; done afterwards, it would turn the tags into
        // visible text.
        const QString escaped = part.toString().toHtmlEscaped();
        html += code ? open + escaped + QStringLiteral("</code>") : escaped;
        code = !code;
    }
    return html;
}

} // namespace AgentBrief

} // namespace qm
