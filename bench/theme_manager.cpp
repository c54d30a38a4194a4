// The theme manager's main-thread work:
//   ApplyCatalogueTheme: applyTheme() with a catalogue theme selected: resolution and
//              setting the palette of a QApplication. Target: under 0.5 ms.
//   ApplySystemAuto: applyTheme() under "system-auto" where Ghostty names a theme whose
//              file gives a colour name, kitty (a full-size kitty.conf of comments, as
//              kitty writes it, with an include) gives a colour name too, and Alacritty
//              gives the colour through an import: every reader runs. Target: under 2 ms.
//   Persist:   one setting written, so theme.json is saved once (read back for the
//              unreadable check, then written atomically).
//   LegacyLoad: a manager made over a file of the older layout ("fontScale",
//              "densityPreset", no design version, overrides): load, design migration,
//              one application and one save. Target: under 30 ms.

#include "support/temporary_home.h"
#include "support/widget_bench_main.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

qm::ThemeManager::Environment environment(const QString &name)
{
    const QString folder = qm::temporaryHome() + u'/' + name;
    qm::ThemeManager::Environment environment;
    environment.configPath = folder + QStringLiteral("/.quillmarsh/theme.json");
    environment.terminals.home = folder;
    environment.terminals.configHome = folder + QStringLiteral("/config");
    environment.terminals.ghosttySystemThemeFolders = {folder + QStringLiteral("/ghostty-themes")};
    return environment;
}

void writeTerminalConfigurations(const qm::TerminalConfigLocations &terminals)
{
    QByteArray ghostty = "font-family = JetBrains Mono\nfont-size = 13\ntheme = Custom Night\n";
    for (int i = 0; i < 40; ++i)
        ghostty += "keybind = ctrl+shift+" + QByteArray::number(i) + "=goto_tab:" + QByteArray::number(i) + "\n";
    writeFile(terminals.configHome + QStringLiteral("/ghostty/config"), ghostty);
    QByteArray theme;
    for (int i = 0; i < 16; ++i)
        theme += "palette = " + QByteArray::number(i) + "=#1d2021\n";
    theme += "background = midnightblue\nforeground = #ebdbb2\n";
    writeFile(terminals.ghosttySystemThemeFolders.first() + QStringLiteral("/Custom Night"), theme);

    QByteArray kitty;
    for (int i = 0; i < 2500; ++i)
        kitty += "#: A comment line as kitty's own annotated configuration holds many of, number "
                 + QByteArray::number(i) + "\n";
    kitty += "include theme.conf\nfont_size 12.0\n";
    writeFile(terminals.configHome + QStringLiteral("/kitty/kitty.conf"), kitty);
    writeFile(terminals.configHome + QStringLiteral("/kitty/theme.conf"), "foreground #c0caf5\nbackground black\n");

    writeFile(terminals.configHome + QStringLiteral("/alacritty/alacritty.toml"),
              "[general]\nimport = [\"nord.toml\"]\nlive_config_reload = true\n\n[window]\nopacity = 0.95\n"
              "padding = { x = 6, y = 6 }\n\n[font]\nsize = 12.0\n");
    writeFile(terminals.configHome + QStringLiteral("/alacritty/nord.toml"),
              "[colors.primary]\nbackground = '#2e3440'\nforeground = '#d8dee9'\n\n[colors.normal]\n"
              "black = '#3b4252'\nred = '#bf616a'\n");
}

void BM_ApplyCatalogueTheme(benchmark::State &state)
{
    qm::ThemeManager manager(environment(QStringLiteral("catalogue")));
    manager.setSelectedThemeID(QStringLiteral("nord"));
    for (auto _ : state)
        manager.applyTheme();
}
BENCHMARK(BM_ApplyCatalogueTheme)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ApplySystemAuto(benchmark::State &state)
{
    const qm::ThemeManager::Environment env = environment(QStringLiteral("system-auto"));
    writeTerminalConfigurations(env.terminals);
    qm::ThemeManager manager(env);
    manager.setSelectedThemeID(QStringLiteral("system-auto"));
    if (manager.current().id != u"nord")
        state.SkipWithError("the terminal colour was not matched");
    for (auto _ : state)
        manager.applyTheme();
}
BENCHMARK(BM_ApplySystemAuto)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Persist(benchmark::State &state)
{
    qm::ThemeManager manager(environment(QStringLiteral("persist")));
    double size = 12;
    for (auto _ : state) {
        size = size == 12 ? 13 : 12;
        manager.setFontSize(size);
    }
}
BENCHMARK(BM_Persist)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LegacyLoad(benchmark::State &state)
{
    const qm::ThemeManager::Environment env = environment(QStringLiteral("legacy"));
    const QByteArray legacy = R"({"selectedThemeID":"glass-dark","fontScale":1.2,"densityPreset":"comfortable",)"
                              R"("fontSize":11,"topEdgePadding":12,"lineSpacing":6,"uppercaseHeaders":true,)"
                              R"("overrides":{"red":"#FF0000","blue":"#0000FF"},"customThemeBaseID":"ghostty"})";
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(env.configPath, legacy);
        state.ResumeTiming();
        qm::ThemeManager manager(env);
        benchmark::DoNotOptimize(manager.current());
    }
}
BENCHMARK(BM_LegacyLoad)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qm::temporaryHome();
    return qm::runWidgetBenchmarks(argc, argv);
}
