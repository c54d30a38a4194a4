/*
 * Supplies the collators and the case folding of one locale. A LocaleText builds two collators up
 * front, which differ only in how they treat digit runs, and notes the folding that its language
 * needs. Comparisons go straight to a collator, whereas containment goes through a
 * LocaleTextQuery, which uses the folding. The shared instance is kept per thread and replaced
 * when the default locale differs from its own.
 */
#include "base/locale_text.h"

#include "base/locale_text_query.h"

#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

#include <memory>

namespace qm {

namespace {

QLocale collationLocale(const QLocale &locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

LocaleText::CaseFolding caseFoldingOf(const QLocale &locale)
{
    const QLocale::Language language = locale.language();
    return language == QLocale::Turkish || language == QLocale::Azerbaijani ? LocaleText::CaseFolding::turkic
                                                                             : LocaleText::CaseFolding::standard;
}

QCollator caseInsensitiveCollator(const QLocale &locale, bool numeric)
{
    QCollator collator(collationLocale(locale));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(numeric);
    return collator;
}

} // namespace

LocaleText::LocaleText(const QLocale &locale)
    : m_locale(locale), m_caseFolding(caseFoldingOf(locale)), m_standard(caseInsensitiveCollator(locale, true)),
      m_caseInsensitive(caseInsensitiveCollator(locale, false))
{
}

const LocaleText &LocaleText::current()
{
    thread_local std::unique_ptr<LocaleText> rules;
    // A default-constructed QLocale is the application's current default, so a change made with
    // QLocale::setDefault is noticed here.
    const QLocale locale;
    if (!rules || rules->locale() != locale)
        rules = std::make_unique<LocaleText>(locale);
    return *rules;
}

int LocaleText::standardCompare(QStringView a, QStringView b) const
{
    return m_standard.compare(a, b);
}

int LocaleText::caseInsensitiveCompare(QStringView a, QStringView b) const
{
    return m_caseInsensitive.compare(a, b);
}

QCollatorSortKey LocaleText::caseInsensitiveSortKey(const QString &text) const
{
    return m_caseInsensitive.sortKey(text);
}

bool LocaleText::caseInsensitiveContains(QStringView haystack, QStringView needle) const
{
    // The needle is folded anew on each call; to test many texts against one needle, build a
    // LocaleTextQuery once and keep it.
    return LocaleTextQuery(needle.toString(), *this).isFoundIn(haystack);
}

QString LocaleText::caseFolded(QStringView text, CaseFolding folding)
{
    // Composing first gives a letter with a separate accent and its one-character form the same
    // input to the folding.
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    const uint32_t options = folding == CaseFolding::turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    // Folding grows a text at most threefold (a ligature such as "ﬃ" becomes "ffi").
    QString folded(composed.size() * 3, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_strFoldCase(reinterpret_cast<UChar *>(folded.data()), int32_t(folded.size()),
                      reinterpret_cast<const UChar *>(composed.constData()), int32_t(composed.size()), options, &status);
    // A result that fills the buffer exactly, as "ﬃ" does with its 3 units, raises just a
    // not-terminated warning, which is no failure. On a real failure Qt's folding, which knows no
    // Turkic rules, steps in.
    if (U_FAILURE(status))
        return composed.toCaseFolded();
    folded.truncate(length);
    // Folding can take letters apart: "ǰ" becomes "j" and a combining caron, which this joins
    // again.
    return folded.normalized(QString::NormalizationForm_C);
}

} // namespace qm
