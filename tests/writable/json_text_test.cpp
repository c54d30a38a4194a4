/*
 * Checks functions that cut JSON text into its parts without converting them, and functions that
 * write compact JSON. The slicers return views into the text they are given, so a value keeps its
 * exact spelling, but the text must outlive the views. The writers are held to the output of
 * compactJsonText, so both ways of writing a file agree byte for byte.
 */
#include "models/json_text.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>
#include <limits>

namespace qm {
namespace {

// Copies the views into byte arrays, so a whole result can be compared with an expected list at
// once.
QList<QByteArray> texts(const QList<QByteArrayView> &views)
{
    QList<QByteArray> list;
    for (QByteArrayView view : views)
        list.append(view.toByteArray());
    return list;
}

// Brackets, braces, commas and quotes inside strings are text, not structure.
TEST(JsonText, SlicesElementsAsTheyStand)
{
    const std::pair<const char *, QList<QByteArray>> cases[] = {
        {"[]", {}},
        {" [ ] ", {}},
        {"[1,-0.0,1E2]", {"1", "-0.0", "1E2"}},
        {"[ \"a\\\"],}\" ,\n{\"k\":[1,{\"x\":\"]\"}]} , null ]",
         {"\"a\\\"],}\"", "{\"k\":[1,{\"x\":\"]\"}]}", "null"}},
        {"[\"\\\\\",[[]],{}]", {"\"\\\\\"", "[[]]", "{}"}},
    };
    for (const auto &[text, elements] : cases) {
        const auto sliced = jsonArrayElementTexts(text);
        ASSERT_TRUE(sliced) << text;
        EXPECT_EQ(texts(*sliced), elements) << text;
    }
    // Each of these yields no result at all, not the elements read before the mistake: "[1] 2"
    // fails on what follows a complete array.
    for (const char *text : {"", "{}", "[1,]", "[1 2]", "[{]}", "[\"open]", "[1] 2", "[[1]"})
        EXPECT_FALSE(jsonArrayElementTexts(text)) << text;
}

TEST(JsonText, SlicesMembersWithTheirKeysDecoded)
{
    // Both members named "a" come back, in the order of the text, where a QJsonObject would keep
    // just one. Keys are unescaped; values stay raw.
    const auto members = jsonObjectMemberTexts("{ \"a\" : 1 ,\"b\\u00e9\\\"\":{\"c\":\"}\"},\"a\":[2]}");
    ASSERT_TRUE(members);
    ASSERT_EQ(members->size(), 3);
    EXPECT_EQ((*members)[0], (std::pair<QString, QByteArrayView>{"a", "1"}));
    EXPECT_EQ((*members)[1].first, QStringLiteral("b\u00e9\""));
    EXPECT_EQ((*members)[1].second, "{\"c\":\"}\"}");
    EXPECT_EQ((*members)[2], (std::pair<QString, QByteArrayView>{"a", "[2]"}));
    for (const char *text : {"[]", "{\"a\" 1}", "{\"a\":}", "{a:1}", "{\"a\":1,}"})
        EXPECT_FALSE(jsonObjectMemberTexts(text)) << text;
}

TEST(JsonText, ComposesCompactTextFromTexts)
{
    // Thirty digits are more than a double can hold, so parsing and writing this number again
    // would change it. Passing the text through keeps the digits and even the inner spaces.
    const QByteArray kept = "{ \"n\": 123456789012345678901234567890 }";
    EXPECT_EQ(jsonObjectText({{"k\"\u00e9", jsonArrayText({compactJsonText(QJsonObject{{"b", 1}, {"a", "x"}}), kept})},
                              {"v", compactJsonText(3)}}),
              QByteArray("{\"k\\\"\u00e9\":[{\"a\":\"x\",\"b\":1}," + kept + "],\"v\":3}"));
    // Compares values, not spelling: once read as a double, the long number equals the rounded
    // one.
    EXPECT_TRUE(jsonTextReadsAs(kept, QJsonObject{{"n", 1.2345678901234568e+29}}));
    EXPECT_FALSE(jsonTextReadsAs(kept, QJsonObject{{"n", 1}}));
    EXPECT_FALSE(jsonTextReadsAs("1,2", 1));
}

// The fast text of strings and numbers must be what QJsonDocument writes, or a file
// written one way would read back otherwise than written the other way.
TEST(JsonText, AppendsStringsAndNumbersAsQJsonDocumentWritesThem)
{
    // Covers plain text, characters that need an escape, characters beyond ASCII, a surrogate pair
    // and a lone surrogate.
    const QString strings[] = {"", "3F2504E0-4F89-11D3-9A0C-0305E82C3301", "/home/dev/work/project-1", "%1",
                               "a\"quote", "back\\slash", "tab\tand\nline", QString(QChar(0x01)), "del\x7f",
                               "caf\u00e9 \u20ac", QString::fromUtf8("\xf0\x9d\x84\x9e"), QString(QChar(0xd800)) + "x"};
    for (const QString &string : strings) {
        // Starting with a bracket shows that the call appends and keeps what the buffer already
        // holds.
        QByteArray text("[");
        appendCompactJsonText(text, QStringView(string));
        EXPECT_EQ(text, "[" + compactJsonText(string)) << string.toStdString();
    }
    // Infinity and NaN have no JSON form, so the expected text is taken from the other writer
    // instead of being spelled out here.
    const double numbers[] = {0.0, -0.0, 1.0, 1800.5, 599.999, 1e-7, 1e21, 1e22, 791234567.125, -5e-324,
                              9007199254740993.0, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (const double number : numbers) {
        QByteArray text;
        appendCompactJsonText(text, number);
        EXPECT_EQ(text, compactJsonText(number)) << number;
    }
    for (const qint64 number : {qint64(0), qint64(-7), qint64(144), qint64(1) << 60}) {
        QByteArray text;
        appendCompactJsonText(text, number);
        EXPECT_EQ(text, compactJsonText(number)) << number;
    }
}

} // namespace
} // namespace qm
