/*
 * Checks searching, sorting and comparing of text under English and Turkish rules, which disagree
 * on the dotted and dotless i and on where ç belongs. The first two tests build LocaleText from an
 * explicit locale. The last changes the default locale instead and goes through
 * LocaleText::current() and the free functions, which take no locale argument.
 */
#include "base/locale_text.h"
#include "base/locale_text_query.h"
#include "base/localized_case_insensitive_order.h"
#include "base/localized_compare.h"
#include "support/scoped_locale.h"

#include <QtCore/QLocale>

#include <algorithm>

#include <gtest/gtest.h>

namespace qm {
namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale turkish(QLocale::Turkish, QLocale::Turkey);

TEST(LocaleText, MatchingIgnoresCaseByTheLocaleButNotAccents)
{
    struct Case {
        const char16_t *text;
        const char16_t *query;
        bool inEnglish;
        bool inTurkish;
    };
    const Case cases[] = {
        {u"Istanbul", u"istanbul", true, false}, // Turkish I lower-cases to dotless ı
        {u"İstanbul", u"istanbul", false, true},  // and İ to i; elsewhere İ is an I with a dot
        {u"ILIK su", u"ılık", false, true},
        {u"ılık su", u"ILIK", false, true},
        {u"iLiK", u"ILIK", true, false},
        {u"KAFE", u"kafe", true, true},
        {u"Café", u"CAFÉ", true, true},
        {u"Café", u"cafe", false, false},
        {u"Cafe\u0301", u"café", true, true}, // composition does not count
        {u"café", u"cafe\u0301", true, true},
        {u"Taq\u0307i", u"TAQ", false, false}, // nor does a match cut a letter from its accent
        {u"Taq\u0307i", u"TAQ\u0307", true, true},
        {u"naïve", u"naive", false, false},
        {u"STRASSE", u"straße", true, true}, // case folding, not lower-casing
        {u"anything", u"", true, true},
    };
    // The two columns also take different routes: English asks LocaleText directly, Turkish goes
    // through a LocaleTextQuery built from the query. Rows that expect the same answer in both
    // therefore hold the two routes to the same folding and accent rules.
    const LocaleText en(english);
    const LocaleText tr(turkish);
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QString query = QString::fromUtf16(c.query);
        const std::string label = (text + QStringLiteral(" / ") + query).toStdString();
        EXPECT_EQ(en.caseInsensitiveContains(text, query), c.inEnglish) << label;
        EXPECT_EQ(LocaleTextQuery(query, tr).isFoundIn(text), c.inTurkish) << label;
    }
}

TEST(LocaleText, NamesSortByTheLocalesAlphabet)
{
    auto words = [](const char *text) { return QString::fromUtf8(text).split(u' '); };
    const QStringList names = words("ılık İnci Irmak ilik çay ciğer app10 App2");
    auto sorted = [&](const LocaleText &rules) {
        QStringList list = names;
        // Only a negative result may count as "less", since std::stable_sort needs a strict
        // ordering. Names that compare equal would keep their order from the list above.
        std::stable_sort(list.begin(), list.end(),
                         [&](const QString &a, const QString &b) { return rules.standardCompare(a, b) < 0; });
        return list;
    };
    // English treats ç as an accented c, so "çay" comes before "ciğer" by its second letter.
    // Turkish has ç as a letter after c and ı as one before i, which moves "çay" behind "ciğer"
    // and "ılık" and "Irmak" ahead of "ilik". App2 precedes app10 in both because 2 is less than
    // 10.
    EXPECT_EQ(sorted(LocaleText(english)), words("App2 app10 çay ciğer ilik İnci Irmak ılık"));
    EXPECT_EQ(sorted(LocaleText(turkish)), words("App2 app10 ciğer çay ılık Irmak ilik İnci"));
    const LocaleText en(english);
    const LocaleText tr(turkish);
    // Here the digits are compared one by one, and "1" sorts before "2", so app10 comes first, the
    // reverse of standardCompare.
    EXPECT_LT(en.caseInsensitiveCompare(u"app10", u"App2"), 0) << "digits as text";
    EXPECT_EQ(tr.caseInsensitiveCompare(u"Irmak", u"ırmak"), 0);
}

TEST(LocaleText, TheProgramFollowsTheDefaultLocale)
{
    {
        // The same inputs get opposite answers in this block and the next, so rules kept from the
        // first default locale would fail the second. The braces end each ScopedLocale before the
        // next one begins.
        const test::ScopedLocale locale(turkish);
        EXPECT_FALSE(localizedStandardLess(u"çay", u"ciğer"));
        EXPECT_TRUE(LocaleText::current().caseInsensitiveContains(u"İNCİ", u"inci"));
        EXPECT_EQ(localizedCaseInsensitiveCompare(u"IRMAK", u"ırmak"), 0);
    }
    {
        const test::ScopedLocale locale(english);
        EXPECT_TRUE(localizedStandardLess(u"çay", u"ciğer"));
        EXPECT_FALSE(LocaleText::current().caseInsensitiveContains(u"İNCİ", u"inci"));
    }
    // The C locale of build machines sorts as US English, numbers by value.
    const test::ScopedLocale locale(QLocale::c());
    EXPECT_TRUE(localizedStandardLess(u"app2", u"App10"));
    EXPECT_TRUE(LocaleText::current().caseInsensitiveContains(u"Istanbul", u"ISTANBUL"));
}

} // namespace
} // namespace qm
