#include "base/localized_compare.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>
#include <QtCore/QString>

namespace qm {

namespace {

QCollator &standardCollator()
{
    // QCollator is reentrant but not thread-safe: one per thread.
    thread_local QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

int localizedStandardCompare(QStringView a, QStringView b)
{
    return standardCollator().compare(a, b);
}

bool localizedCaseInsensitiveContains(QStringView haystack, QStringView needle)
{
    if (needle.isEmpty())
        return true;
    // Plain ASCII has no accents to drop and folds as it lower-cases: compare in place
    // (search fields test thousands of texts per keystroke).
    auto isAscii = [](QStringView text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (isAscii(needle) && isAscii(haystack))
        return haystack.contains(needle, Qt::CaseInsensitive);
    auto fold = [](QStringView text) {
        QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
        QString folded;
        folded.reserve(decomposed.size());
        for (QChar c : decomposed) {
            if (c.category() != QChar::Mark_NonSpacing)
                folded.append(c);
        }
        return folded.toCaseFolded();
    };
    return fold(haystack).contains(fold(needle));
}

} // namespace qm
