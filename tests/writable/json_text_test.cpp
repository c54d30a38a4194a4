#include "models/json_text.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace qm {
namespace {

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
    for (const char *text : {"", "{}", "[1,]", "[1 2]", "[{]}", "[\"open]", "[1] 2", "[[1]"})
        EXPECT_FALSE(jsonArrayElementTexts(text)) << text;
}

TEST(JsonText, SlicesMembersWithTheirKeysDecoded)
{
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
    const QByteArray kept = "{ \"n\": 123456789012345678901234567890 }";
    EXPECT_EQ(jsonObjectText({{"k\"\u00e9", jsonArrayText({compactJsonText(QJsonObject{{"b", 1}, {"a", "x"}}), kept})},
                              {"v", compactJsonText(3)}}),
              QByteArray("{\"k\\\"\u00e9\":[{\"a\":\"x\",\"b\":1}," + kept + "],\"v\":3}"));
    EXPECT_TRUE(jsonTextReadsAs(kept, QJsonObject{{"n", 1.2345678901234568e+29}}));
    EXPECT_FALSE(jsonTextReadsAs(kept, QJsonObject{{"n", 1}}));
    EXPECT_FALSE(jsonTextReadsAs("1,2", 1));
}

} // namespace
} // namespace qm
