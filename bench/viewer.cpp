// The viewer window's main-thread work, offscreen, in a window of 1180 x 760:
//   DiffOpen:         a 10,000-line diff parsed, numbered, built and painted the first
//                     time (the load itself runs off the main thread). Target: < 250 ms.
//   DiffKeystroke:    the search text changes (alternately to a word that keeps about a
//                     third of the rows and back to empty, which shows every row again),
//                     the rows are filtered and the view repainted. Target: < 30 ms.
//   MarkdownOpen:     a 1 MB Markdown file (headings, paragraphs with inline styles,
//                     lists, tables, code blocks) rendered and painted. Target: < 300 ms.
//   MarkdownComplete: until the whole 1 MB file is written and shown (the first lines
//                     show at once; the rest is written in steps of a few ms).
//   MarkdownKeystroke: the same search changes on the rendered file. Target: < 100 ms.
//   CodeKeystroke:    a 200,000-line code file (8 MB): filter, at most 2,000 rows rebuilt,
//                     repaint.

#include "support/no_desktop.h"
#include "ui/theme/theme_manager.h"
#include "ui/viewer/diff_with_line_numbers.h"
#include "ui/viewer/markdown_blocks.h"
#include "ui/viewer/markdown_document.h"
#include "ui/viewer/markdown_inline.h"

#include "support/temporary_home.h"
#include "support/widget_bench_main.h"
#include "ui/viewer/viewer_code_view.h"
#include "ui/viewer/viewer_markdown_view.h"
#include "ui/viewer/viewer_search_text.h"
#include <QtCore/QCoreApplication>
#include <QtGui/QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qm::NoDesktop;

QString tenThousandLineDiff()
{
    QString diff;
    for (int file = 0; file < 20; ++file) {
        diff += QStringLiteral("diff --git a/src/file%1.swift b/src/file%1.swift\nindex 1234567..89abcde 100644\n"
                               "--- a/src/file%1.swift\n+++ b/src/file%1.swift\n").arg(file);
        for (int hunk = 0; hunk < 10; ++hunk) {
            diff += QStringLiteral("@@ -%1,48 +%1,49 @@ func render()\n").arg(hunk * 100 + 1);
            for (int line = 0; line < 48; ++line) {
                const char *prefix = line % 6 == 0 ? "-" : line % 6 == 1 ? "+" : " ";
                diff += QString::fromLatin1(prefix) + QStringLiteral("    let value_%1 = compute(input: %2, scale: 0.5) // step\n")
                                                          .arg(line % 3 == 0 ? QStringLiteral("return") : QString::number(line))
                                                          .arg(hunk * 100 + line);
            }
        }
    }
    return diff;
}

QString oneMegabyteMarkdown()
{
    QString text;
    for (int section = 0; text.size() < 1'000'000; ++section) {
        text += QStringLiteral("## Section %1\n\n").arg(section);
        text += QStringLiteral("The **parser** reads `input` and returns *tokens*; see [the guide](docs/guide.md) for the "
                               "details of every rule that the renderer applies to a line.\n\n");
        text += QStringLiteral("- first item with `code`\n- second item\n- [x] done task\n1. numbered step\n\n");
        text += QStringLiteral("| name | value |\n|---|---|\n| alpha | 1 |\n\n");
        text += QStringLiteral("```swift\nlet value = compute(input: 1)\nprint(value)\n```\n\n> A quote about the return value.\n\n");
    }
    return text;
}

struct Window {
    Window()
    {
        widget.resize(1180, 760);
        widget.show();
    }
    QWidget widget;
};

void BM_DiffOpen(benchmark::State &state)
{
    const QString diff = tenThousandLineDiff();
    qm::ViewerSearchText search;
    Window window;
    for (auto _ : state) {
        auto *view = new qm::DiffWithLineNumbers(diff, search, &window.widget);
        view->resize(window.widget.size());
        view->show();
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DiffOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

void keystrokes(benchmark::State &state, QWidget *view, qm::ViewerSearchText &search, const QString &word)
{
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        search.setText(narrow ? word : QString());
        benchmark::DoNotOptimize(view->grab());
    }
}

void BM_DiffKeystroke(benchmark::State &state)
{
    qm::ViewerSearchText search;
    Window window;
    auto *view = new qm::DiffWithLineNumbers(tenThousandLineDiff(), search, &window.widget);
    view->resize(window.widget.size());
    view->show();
    keystrokes(state, view, search, QStringLiteral("return"));
}
BENCHMARK(BM_DiffKeystroke)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_MarkdownOpen(benchmark::State &state)
{
    const QString text = oneMegabyteMarkdown();
    NoDesktop desktop;
    qm::ViewerSearchText search;
    Window window;
    for (auto _ : state) {
        auto *view = new qm::ViewerMarkdownView(text, search, desktop, &window.widget);
        view->resize(window.widget.size());
        view->show();
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MarkdownOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// Until the whole text is written (in steps between which the application runs) and
// shown.
void BM_MarkdownComplete(benchmark::State &state)
{
    const QString text = oneMegabyteMarkdown();
    NoDesktop desktop;
    qm::ViewerSearchText search;
    Window window;
    for (auto _ : state) {
        auto *view = new qm::ViewerMarkdownView(text, search, desktop, &window.widget);
        view->resize(window.widget.size());
        view->show();
        while (view->isRendering())
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MarkdownComplete)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MarkdownBuildOnly(benchmark::State &state)
{
    const QString text = oneMegabyteMarkdown();
    for (auto _ : state) {
        QTextDocument document;
        benchmark::DoNotOptimize(qm::buildRenderedMarkdown(document, text, qm::ThemeManager::shared()));
    }
}
BENCHMARK(BM_MarkdownBuildOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MarkdownParseOnly(benchmark::State &state)
{
    const QString text = oneMegabyteMarkdown();
    for (auto _ : state) {
        int n = 0;
        for (const auto &block : qm::parseViewerMarkdownBlocks(text))
            if (auto *p = std::get_if<qm::ViewerMarkdownBlock::Prose>(&block.value))
                for (const QString &line : p->lines)
                    n += qm::markdownInline(qm::classifyMarkdownLine(line).text).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_MarkdownParseOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MarkdownKeystroke(benchmark::State &state)
{
    NoDesktop desktop;
    qm::ViewerSearchText search;
    Window window;
    auto *view = new qm::ViewerMarkdownView(oneMegabyteMarkdown(), search, desktop, &window.widget);
    view->resize(window.widget.size());
    view->show();
    keystrokes(state, view, search, QStringLiteral("return"));
}
BENCHMARK(BM_MarkdownKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CodeKeystroke(benchmark::State &state)
{
    QString text;
    for (int line = 0; line < 200000; ++line)
        text += QStringLiteral("    let value_%1 = compute(input: %1) // note\n").arg(line);
    qm::ViewerSearchText search;
    Window window;
    auto *view = new qm::ViewerCodeView(text, QStringLiteral("swift"), search, &window.widget);
    view->resize(window.widget.size());
    view->show();
    keystrokes(state, view, search, QStringLiteral("value_19"));
}
BENCHMARK(BM_CodeKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    qm::temporaryHome();
    return qm::runWidgetBenchmarks(argc, argv);
}
