/*
 * Pulls session ids and selected folders out of raw local storage bytes without parsing the
 * database format. decodeLocalStorageText() first turns the bytes into text, marking what is not
 * UTF-8; scanClaudeDesktopLocalStorage() then runs strict patterns for ids and JSON folder
 * entries, followed by a looser search for paths near a marker. Folders are standardized and
 * listed once. A path that was cut short can later be completed against the disk by
 * resolveExistingPathOrUniquePrefix().
 */
#include "desktop/claudedesktop/claude_desktop_local_storage_scan.h"

#include "base/characters.h"
#include "base/standardized_path.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

#include <array>

namespace qm {

namespace {

constexpr qsizetype looseWindowCharacters = 220;
// The 220-character window never needs more UTF-16 units than this, short of pages of
// combining marks.
constexpr qsizetype looseWindowUnits = 16 * looseWindowCharacters;

// Visits the first capture group if the pattern has one, otherwise the whole match, trimmed.
template <typename Visit>
void forEachMatch(QStringView text, const QRegularExpression &pattern, Visit visit)
{
    const bool captures = pattern.captureCount() > 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        visit(captures ? match.captured(1) : match.captured(0).trimmed());
    }
}

void appendOnce(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.append(value);
}

// Wraps the raw text in a one-element JSON array so that Qt's parser undoes the escapes:
// "\/tmp\/a" becomes "/tmp/a". If the result is not valid JSON, the array is empty, the value is
// not a string and the raw text is returned as it came.
QString unescapedJsonString(const QString &raw)
{
    const QJsonDocument document = QJsonDocument::fromJson(QStringLiteral("[\"%1\"]").arg(raw).toUtf8());
    const QJsonValue value = document.array().at(0);
    return value.isString() ? value.toString() : raw;
}

void addSelectedFolder(ClaudeDesktopLocalStorageScan &scan, const QString &raw)
{
    const QString path = standardizedPath(raw.trimmed());
    if (!path.isEmpty())
        appendOnce(scan.selectedFolders, path);
}

bool endsLoosePath(QChar c)
{
    // U+FFFD marks bytes that were not text: binary LevelDB framing, never a path.
    return c == u'"' || c.unicode() < 0x20 || c == QChar::ReplacementCharacter;
}

QStringList looseRoots()
{
    QStringList roots{QStringLiteral("/home/"), QStringLiteral("/Users/"), QStringLiteral("/private/var/"),
                      QStringLiteral("/var/"), QStringLiteral("/tmp/")};
    const QString home = QDir::homePath();
    // With "/" as home, the added root would be "//".
    if (home != u"/")
        roots.prepend(home + u'/');
    return roots;
}

// The length of the valid UTF-8 sequence at `at`, or 0.
qsizetype sequenceLength(const uchar *at, const uchar *end)
{
    // The lead byte fixes the length and the range of the second byte. Leads 0x80 to 0xc1 and
    // above 0xf4 cannot start a valid sequence and give 0.
    const uchar lead = at[0];
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80; // no overlong forms
        high = lead == 0xed ? 0x9f : 0xbf; // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // 0xf0 needs at least 0x90 to rule out overlong forms; 0xf4 allows at most 0x8f, which
        // ends the range at U+10FFFF.
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // The length test has to come first: it keeps the reads of at[1] and the later bytes inside
    // the buffer.
    if (end - at < length || at[1] < low || at[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if ((at[i] & 0xc0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

QString decodeLocalStorageText(QByteArrayView bytes)
{
    // Never more UTF-16 units than bytes.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *at = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = at + bytes.size();
    while (at < end) {
        if (*at < 0x80) {
            *out++ = *at++;
            continue;
        }
        const qsizetype length = sequenceLength(at, end);
        // One bad byte costs one replacement character and one step, so decoding picks up again at
        // the next valid sequence.
        if (length == 0) {
            *out++ = QChar::ReplacementCharacter;
            ++at;
            continue;
        }
        // The shift keeps the lead's payload bits: 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4. For
        // c3 a9 this gives 3, then 3 * 64 + 0x29 = 0xe9.
        char32_t codePoint = at[0] & (0xff >> (length + 1));
        for (qsizetype i = 1; i < length; ++i)
            codePoint = (codePoint << 6) | (at[i] & 0x3f);
        at += length;
        if (QChar::requiresSurrogates(codePoint)) {
            *out++ = QChar::highSurrogate(codePoint);
            *out++ = QChar::lowSurrogate(codePoint);
        } else {
            *out++ = char16_t(codePoint);
        }
    }
    text.truncate(out - reinterpret_cast<char16_t *>(text.data()));
    return text;
}

ClaudeDesktopLocalStorageScan scanClaudeDesktopLocalStorage(QStringView text)
{
    static const QRegularExpression cliID(QStringLiteral("cc-session-cli-id-(local_[A-Za-z0-9_-]+)"));
    static const QRegularExpression currentID(
        QStringLiteral("\"currentSessionId\"\\s*:\\s*\"(local_[A-Za-z0-9_-]+)\""));
    static const QRegularExpression localID(QStringLiteral("\\blocal_[A-Za-z0-9_-]+"));
    static const QRegularExpression selectedFolder(QStringLiteral("\"selectedFolder\"\\s*:\\s*\"([^\"]+)\""));

    ClaudeDesktopLocalStorageScan scan;
    // Nearly every byte of a real LevelDB file is something else: skip the patterns
    // whose literal part never occurs.
    if (text.contains(u"cc-session-cli-id-")) {
        forEachMatch(text, cliID, [&](const QString &id) {
            appendOnce(scan.cliSessionIDs, id);
            appendOnce(scan.localSessionIDs, id);
        });
    }
    if (text.contains(u"\"currentSessionId\"")) {
        forEachMatch(text, currentID, [&](const QString &id) {
            appendOnce(scan.currentSessionIDs, id);
            appendOnce(scan.localSessionIDs, id);
        });
    }
    // Also matches the ids found above, since a hyphen or quote before "local_" is a word
    // boundary; appendOnce drops the repeats.
    if (text.contains(u"local_"))
        forEachMatch(text, localID, [&](const QString &id) { appendOnce(scan.localSessionIDs, id); });
    if (text.contains(u"\"selectedFolder\""))
        forEachMatch(text, selectedFolder, [&](const QString &raw) { addSelectedFolder(scan, unescapedJsonString(raw)); });
    // The marker is shorter than the JSON key, so it also catches keys broken off after
    // "selectedFold". Intact entries are found twice and kept once.
    for (const QString &path : looseSelectedPaths(text, u"selectedFold"))
        addSelectedFolder(scan, path);
    return scan;
}

QStringList looseSelectedPaths(QStringView text, QStringView marker)
{
    QStringList paths;
    if (marker.isEmpty())
        return paths;
    const QStringList roots = looseRoots();
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + marker.size())) {
        const qsizetype start = at + marker.size();
        // Cutting to 3520 units first keeps the character count from running over the rest of a
        // large file.
        const QString window = prefixCharacters(text.mid(start, looseWindowUnits), looseWindowCharacters);
        qsizetype rootStart = -1;
        qsizetype rootLength = 0;
        for (const QString &root : roots) {
            const qsizetype found = window.indexOf(root);
            // The earliest root wins, whatever its place in the list: in "/private/var/x" the root
            // "/private/var/" at 0 beats "/var/" at 8.
            if (found >= 0 && (rootStart < 0 || found < rootStart)) {
                rootStart = found;
                rootLength = root.size();
            }
        }
        if (rootStart < 0)
            continue;
        qsizetype end = rootStart + rootLength;
        // Stops at the window's end as well, so a long path may come out cut.
        while (end < window.size() && !endsLoosePath(window[end]))
            ++end;
        const QString path = window.mid(rootStart, end - rootStart).trimmed();
        if (!path.isEmpty())
            appendOnce(paths, path);
    }
    return paths;
}

QString resolveExistingPathOrUniquePrefix(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString prefix = path.mid(slash + 1);
    // A path ending in a slash, or without one, offers no name to complete.
    if (prefix.isEmpty() || slash < 0)
        return path;
    // For a path directly under the root, left(0) would be empty.
    const QString parent = slash == 0 ? QStringLiteral("/") : path.left(slash);
    QDirIterator it(parent, QDir::Dirs | QDir::NoDotAndDotDot);
    QString found;
    int count = 0;
    while (it.hasNext()) {
        it.next();
        if (!it.fileName().startsWith(prefix))
            continue;
        // A second match makes the prefix ambiguous: with "app-one" and "app-two" on disk, "app"
        // stays as given. A missing parent yields no entries and also returns the path unchanged.
        if (++count > 1)
            return path;
        found = it.filePath();
    }
    return count == 1 ? standardizedPath(found.trimmed()) : path;
}

} // namespace qm
