#include "probes/tmux_format_fields.h"

namespace qm::TmuxFormatFields {

QString escaped(QStringView variable)
{
    // tmux's s/pattern/replacement/ modifiers, applied in order: the backslashes first,
    // so the ones the other two write stay single. In a replacement "\\" writes one.
    return QStringLiteral("#{s/\\\\/\\\\\\\\/;s/\t/\\\\t/;s/\n/\\\\n/:") + variable.toString() + u'}';
}

QString record(const QStringList &formats)
{
    return formats.join(u'\t');
}

QString unescaped(QStringView field)
{
    if (!field.contains(u'\\'))
        return field.toString();
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const QChar next = field[++i];
        if (next == u't')
            text += u'\t';
        else if (next == u'n')
            text += u'\n';
        else if (next == u'\\')
            text += u'\\';
        else
            text += QString(u'\\') + next;
    }
    return text;
}

QList<QStringView> fields(QStringView line)
{
    return line.split(u'\t', Qt::KeepEmptyParts);
}

} // namespace qm::TmuxFormatFields
