#include "desktop/codex/codex_project_name_inference.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace CodexProjectNameInference;

// The sidebar, top to bottom: two projects with their chats.
QList<LabeledElement> sidebar()
{
    return {{QStringLiteral("myapp"), QRectF(16, 100, 80, 18)},
            {QStringLiteral("Fix login form"), QRectF(24, 130, 150, 18)},
            {QStringLiteral("Add tests"), QRectF(24, 160, 100, 18)},
            {QStringLiteral("otherproj"), QRectF(16, 200, 90, 18)},
            {QStringLiteral("Refactor API"), QRectF(24, 230, 110, 18)}};
}

QRectF rowAround(double top)
{
    return QRectF(8, top - 5, 244, 28);
}

TEST(CodexProjectNameInference, TitleSimilarityScores)
{
    const struct {
        const char *a;
        const char *b;
        int score;
    } cases[] = {
        {"Fix login", "Fix login form", 850},
        {"login", "Fix login form", 700},
        {"Refactor payments API client", "API client refactor for payments", 600},
        {"Retry failed uploads", "Retry uploads", 400},
        {"Retry uploads", "Retry failed uploads", 600},
        {"Add retry logic to uploads", "Retry uploads", 0},
        {"fix login form", "Fix login form", 1000},
        {"Fix login form", "Fix login form…", 1000},
        {"Fix login form", "Fix login form...", 850},
        {"See [the docs](http://x)", "see", 1000},
        {"", "anything", 0},
        {"!!!", "anything", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(titleSimilarityScore(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.score) << c.a << " / " << c.b;
    EXPECT_EQ(significantTitleTokens(QStringLiteral("fix the log-in_form of api.v2 to go")),
              (QStringList{QStringLiteral("fix"), QStringLiteral("log"), QStringLiteral("form"), QStringLiteral("api")}));
}

TEST(CodexProjectNameInference, TheHeadingAboveTheChatRowIsTheProject)
{
    EXPECT_EQ(inferSidebarProjectNameByRowPosition(sidebar(), rowAround(230)), QStringLiteral("otherproj"));
    EXPECT_EQ(inferSidebarProjectNameByRowPosition(sidebar(), rowAround(160)), QStringLiteral("myapp"));
    EXPECT_EQ(inferSidebarProjectNameByRowPosition(sidebar(), std::nullopt), std::nullopt);

    // Out of the 3-point band, a text still matches within 24 points of the row's centre.
    const QRectF row(8, 300, 244, 20); // centre 310
    const auto projectFor = [&](double textCentre) {
        return inferSidebarProjectNameByRowPosition(
            {{QStringLiteral("proj"), QRectF(16, 250, 80, 18)}, {QStringLiteral("Long chat"), QRectF(24, textCentre - 20, 150, 40)}},
            row);
    };
    EXPECT_EQ(projectFor(330), QStringLiteral("proj"));
    EXPECT_EQ(projectFor(340), std::nullopt);

    // Equally near: the upper text decides.
    const QList<LabeledElement> tie{{QStringLiteral("first"), QRectF(16, 100, 80, 18)},
                                    {QStringLiteral("Upper chat"), QRectF(24, 120, 150, 20)},
                                    {QStringLiteral("second"), QRectF(16, 135, 80, 10)},
                                    {QStringLiteral("Lower chat"), QRectF(24, 140, 150, 20)}};
    EXPECT_EQ(inferSidebarProjectNameByRowPosition(tie, QRectF(8, 130, 244, 20)), QStringLiteral("first"));

    // A chat above the first heading decides nothing.
    EXPECT_EQ(inferSidebarProjectNameByRowPosition({{QStringLiteral("Loose chat"), QRectF(24, 80, 150, 18)},
                                                    {QStringLiteral("proj"), QRectF(16, 200, 80, 18)}},
                                                   QRectF(8, 75, 244, 28)),
              std::nullopt);
}

TEST(CodexProjectNameInference, WithoutARowTheChatTitleIsComparedWithTheListedChats)
{
    const QRectF window(0, 0, 1400, 900);
    EXPECT_EQ(inferSidebarProjectName(window, sidebar(), std::nullopt, QStringLiteral("fix login form")),
              QStringLiteral("myapp"));
    EXPECT_EQ(inferSidebarProjectName(window, sidebar(), std::nullopt, QStringLiteral("refactor the api")),
              QStringLiteral("otherproj"));
    EXPECT_EQ(inferSidebarProjectName(window, sidebar(), std::nullopt, QStringLiteral("Write a changelog")),
              std::nullopt);
    EXPECT_EQ(inferSidebarProjectName(window, sidebar(), std::nullopt, QStringLiteral("  ")), std::nullopt);
    EXPECT_EQ(inferSidebarProjectName(QRectF(0, 0, 900, 900), sidebar(), rowAround(230), QStringLiteral("x y")),
              std::nullopt);
}

TEST(CodexProjectNameInference, LastResortPickAndKnownWorkspaces)
{
    const QStringList seven{QStringLiteral("a b"), QStringLiteral("c d"), QStringLiteral("e f"), QStringLiteral("g h"),
                            QStringLiteral("i j"), QStringLiteral("k l"), QStringLiteral("webshop")};
    EXPECT_EQ(inferProjectName(seven), std::nullopt);
    EXPECT_EQ(inferProjectName(seven.mid(1)), QStringLiteral("webshop"));
    EXPECT_EQ(inferProjectName({QStringLiteral(" webshop ")}), QStringLiteral("webshop"));

    const QStringList roots{QStringLiteral("/src/MyApp"), QStringLiteral("/src/tools/")};
    EXPECT_EQ(sanitizedClassifiedProjectName(QStringLiteral("myapp"), roots), QStringLiteral("myapp"));
    EXPECT_EQ(sanitizedClassifiedProjectName(QStringLiteral(" tools "), roots), QStringLiteral("tools"));
    EXPECT_EQ(sanitizedClassifiedProjectName(QStringLiteral("website"), roots), std::nullopt);
    EXPECT_EQ(sanitizedClassifiedProjectName(QStringLiteral(" website "), std::nullopt), QStringLiteral("website"));
    EXPECT_EQ(sanitizedClassifiedProjectName(QStringLiteral("website"), QStringList()), QStringLiteral("website"));
    EXPECT_EQ(sanitizedClassifiedProjectName(QStringLiteral("  "), std::nullopt), std::nullopt);
    EXPECT_EQ(sanitizedClassifiedProjectName(std::nullopt, roots), std::nullopt);
}

} // namespace
} // namespace qm
