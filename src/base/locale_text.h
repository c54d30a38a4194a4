#pragma once

#include <QtCore/QCollator>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace qm {

// How names sort and how letter case folds in one locale: the one place where the
// program's name orders and case-insensitive searches take their rules. The C locale
// (the setting of build machines and services) is read as US English, since under it
// the collator would compare code points and ignore digit runs.
class LocaleText {
public:
    enum class CaseFolding {
        standard,
        // Turkish and Azerbaijani: I folds to dotless ı, İ to i.
        turkic,
    };

    explicit LocaleText(const QLocale &locale);
    LocaleText(const LocaleText &) = delete;
    LocaleText &operator=(const LocaleText &) = delete;

    // The rules of the user's locale (the default QLocale) for the calling thread,
    // renewed when that locale changes; use the reference at once, since the next call
    // after such a change replaces it. A collator serves one thread at a time.
    static const LocaleText &current();

    const QLocale &locale() const { return m_locale; }
    CaseFolding caseFolding() const { return m_caseFolding; }

    // The order file browsers show: letter case ignored, accents counted, digit runs
    // compared by value ("app2" before "app10").
    int standardCompare(QStringView a, QStringView b) const;
    // The same with digits compared as text.
    int caseInsensitiveCompare(QStringView a, QStringView b) const;
    // A key whose byte order is caseInsensitiveCompare's, for sorting many names.
    QCollatorSortKey caseInsensitiveSortKey(const QString &text) const;

    // Whether `needle` occurs in `haystack` when letter case is ignored by this locale's
    // rules but accents and other marks count ("cafe" is not in "café"); texts that
    // differ only in composition match. An empty needle is found everywhere.
    bool caseInsensitiveContains(QStringView haystack, QStringView needle) const;

    // `text` composed (NFC), case-folded by `folding` and composed again.
    static QString caseFolded(QStringView text, CaseFolding folding);

private:
    QLocale m_locale;
    CaseFolding m_caseFolding;
    QCollator m_standard;
    QCollator m_caseInsensitive;
};

} // namespace qm
