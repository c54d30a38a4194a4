/*
 * Asks each tool for its version and picks the version out of the reply. loadRuntimes walks the
 * fixed probe table, runs one command at a time and hands the standard output of those that
 * succeed to versionFromOutput, which knows where each tool puts its version. The probe's name
 * links the two: a name added to the table without a branch in versionFromOutput yields no entry.
 */
#include "probes/runtime_versions.h"

namespace qm::RuntimeVersions {

namespace {

// Words of the whole output, across lines.
QList<QStringView> whitespaceWords(QStringView text)
{
    QList<QStringView> words;
    qsizetype start = -1;
    // Runs one step past the last character, so that a word reaching the end of the text is closed
    // as well. The words are views into `text` and hold only as long as it does.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool inWord = i < text.size() && !text[i].isSpace();
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

} // namespace

const QList<RuntimeProbe> &runtimeProbes()
{
    static const QList<RuntimeProbe> probes{
        {QStringLiteral("node"), {QStringLiteral("node"), QStringLiteral("--version")}},
        {QStringLiteral("npm"), {QStringLiteral("npm"), QStringLiteral("--version")}},
        {QStringLiteral("python3"), {QStringLiteral("python3"), QStringLiteral("--version")}},
        {QStringLiteral("git"), {QStringLiteral("git"), QStringLiteral("--version")}},
        {QStringLiteral("go"), {QStringLiteral("go"), QStringLiteral("version")}},
        {QStringLiteral("ruby"), {QStringLiteral("ruby"), QStringLiteral("--version")}},
        {QStringLiteral("swift"), {QStringLiteral("swift"), QStringLiteral("--version")}},
    };
    return probes;
}

std::optional<QString> versionFromOutput(QStringView runtimeName, QStringView output)
{
    const QStringView trimmed = output.trimmed();
    const QList<QStringView> words = whitespaceWords(trimmed);
    std::optional<QString> version;
    // These two print nothing but the version, so the whole trimmed text is taken, a leading "v"
    // included.
    if (runtimeName == u"node" || runtimeName == u"npm") {
        version = trimmed.toString();
    } else if (runtimeName == u"python3") {
        if (words.size() >= 2)
            version = words.last().toString();
    } else if (runtimeName == u"git") {
        if (words.size() >= 3)
            version = words[2].toString();
    } else if (runtimeName == u"go") {
        // From `go version go1.2.3 linux/amd64` the third word is go1.2.3, and dropping its "go"
        // leaves 1.2.3.
        if (words.size() >= 3) {
            QStringView word = words[2];
            if (word.startsWith(u"go"))
                word = word.mid(2);
            version = word.toString();
        }
    } else if (runtimeName == u"ruby") {
        if (words.size() >= 2)
            version = words[1].toString();
    } else if (runtimeName == u"swift") {
        // The first two words are checked too, so a reply that opens differently gives no version.
        if (words.size() >= 3 && words[0] == u"Swift" && words[1] == u"version")
            version = words[2].toString();
    }
    // Empty output reaches this through node and npm, where no word count guards it.
    if (version && version->isEmpty())
        return std::nullopt;
    return version;
}

QList<RuntimeEntry> loadRuntimes(const CommandRunner &run)
{
    QList<RuntimeEntry> runtimes;
    for (const RuntimeProbe &probe : runtimeProbes()) {
        // A tool that fails is skipped and the rest still run, so the entries keep the table's
        // order.
        const CommandResult result = run(probe.arguments, 8);
        if (!result.succeeded())
            continue;
        if (const std::optional<QString> version = versionFromOutput(probe.name, result.stdout))
            runtimes.append({probe.name, *version});
    }
    return runtimes;
}

} // namespace qm::RuntimeVersions
