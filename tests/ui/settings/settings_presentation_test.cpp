// The Settings window's texts, tints and symbols as tables: the pages, the tmux
// integration's and the background service's states, the Setup checklist, and the cut
// of a pack's JSON.

#include "support/scoped_locale.h"
#include "support/test_environment.h"
#include "ui/kit/symbol_icon.h"
#include "ui/settings/compiler_api_service_presentation.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/setup_checklist_rows.h"
#include "ui/settings/tmux_integration_presentation.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <ctime>

namespace qm {
namespace {

using TmuxState = TmuxIntegrationStatus::State;
using ServiceState = CompilerAPIServiceInstallStatus::State;
using CheckState = TmuxIntegrationCheck::State;

// Builds a status for the tables below from a state and an optional API answer. The detail is made
// from the state's raw value, "detail of installed" for installed, so a test can tell that the
// text came from the status it passed in. Fields not set here keep the struct's defaults.
CompilerAPIServiceInstallStatus serviceStatus(ServiceState state, bool responding = false)
{
    CompilerAPIServiceInstallStatus status;
    status.state = state;
    // A full path matters here: the accessory text checked further down is its last component,
    // without the directory.
    status.plistURL = QStringLiteral("/home/me/.config/systemd/user/com.kestov.quillmarsh.compiler-api.service");
    status.apiResponding = responding;
    status.detail = QStringLiteral("detail of ") + rawValue(state);
    return status;
}

// Walks the table and the page list side by side, so the order of the rows is itself part of what
// is checked. The raw value is tested in both directions, page to text and text back to page.
TEST(SettingsPresentation, PagesInListOrderWithTitlesSymbolsAndRawValues)
{
    struct Row {
        SettingsPage page;
        const char *raw;
        const char *title;
        const char *symbol;
    };
    const Row rows[] = {
        {SettingsPage::general, "general", "General", "gear"},
        {SettingsPage::setup, "setup", "Setup", "checklist"},
        {SettingsPage::appearance, "appearance", "Appearance", "paintbrush"},
        {SettingsPage::history, "history", "History", "clock.arrow.trianglehead.counterclockwise.rotate.90"},
        {SettingsPage::modules, "modules", "Modules", "square.grid.2x2"},
    };
    // An ASSERT rather than an EXPECT: a different size ends the test here, before the loop
    // indexes the page list with a fixed bound of 5. A new page needs a new row and both fives
    // raised.
    ASSERT_EQ(allSettingsPages().size(), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        const Row &row = rows[i];
        EXPECT_EQ(allSettingsPages()[i], row.page);
        EXPECT_EQ(rawValue(row.page), QLatin1String(row.raw));
        EXPECT_EQ(settingsPageFromRawValue(QString::fromLatin1(row.raw)), row.page);
        EXPECT_EQ(title(row.page), QLatin1String(row.title));
        EXPECT_EQ(symbolName(row.page), QLatin1String(row.symbol));
    }
    // The lookup is exact. "general" finds its page in the loop above, while a capital letter or
    // an empty text yields no page instead of a default one.
    EXPECT_EQ(settingsPageFromRawValue(u"General"), std::nullopt);
    EXPECT_EQ(settingsPageFromRawValue(u""), std::nullopt);
}

// Pins what the section shows for each state. The first two rows share the state installed and
// differ in hooksLoaded alone, which changes the button from "Repair Hooks" to "Repair & Reload"
// and nothing else.
TEST(SettingsPresentation, TmuxStatesHaveTheirWordDotAndInstallButton)
{
    namespace Look = TmuxIntegrationPresentation;
    struct Row {
        TmuxState state;
        bool hooksLoaded;
        const char *title;
        ThemeColorRole dot;
        const char *install;
        // Expected while no action runs. It is false for tmuxMissing alone, where the button keeps
        // its "Install Hooks" title but can't be pressed.
        bool installEnabled;
        // False for notInstalled and tmuxMissing. A legacy or partial setup can still be
        // uninstalled.
        bool uninstall;
    };
    const Row rows[] = {
        {TmuxState::installed, true, "Installed", ThemeColorRole::green, "Repair Hooks", true, true},
        {TmuxState::installed, false, "Installed", ThemeColorRole::green, "Repair & Reload", true, true},
        {TmuxState::notInstalled, false, "Not installed", ThemeColorRole::text3, "Install Hooks", true, false},
        {TmuxState::legacyInstalled, false, "Legacy hooks detected", ThemeColorRole::orange, "Repair Setup", true, true},
        {TmuxState::partial, false, "Partial setup", ThemeColorRole::orange, "Repair Setup", true, true},
        {TmuxState::tmuxMissing, false, "tmux not found", ThemeColorRole::red, "Install Hooks", false, false},
    };
    for (const Row &row : rows) {
        // A fresh status for each row, so that no value set for one row leaks into the next.
        TmuxIntegrationStatus status;
        status.state = row.state;
        status.hooksLoadedInServer = row.hooksLoaded;
        SCOPED_TRACE(row.title);
        EXPECT_EQ(Look::stateTitle(row.state), QLatin1String(row.title));
        EXPECT_EQ(Look::stateColor(row.state), row.dot);
        EXPECT_EQ(Look::installButtonTitle(status), QLatin1String(row.install));
        // The second argument tells whether an action is running. With false the state decides;
        // with true the button is off whatever the state is.
        EXPECT_EQ(Look::installButtonEnabled(status, false), row.installEnabled);
        EXPECT_FALSE(Look::installButtonEnabled(status, true)) << "never while an action runs";
        EXPECT_EQ(Look::offersUninstall(row.state), row.uninstall);
    }

    // A status without a next step falls back to the fixed sentence; once nextStepText is set,
    // that text replaces it whole.
    TmuxIntegrationStatus status = TmuxIntegrationStatus::unknown();
    EXPECT_EQ(Look::sectionSubtitle(status), u"Install and verify the managed tmux hooks here.");
    status.nextStepText = QStringLiteral("Reload it.");
    EXPECT_EQ(Look::sectionSubtitle(status), u"Reload it.");

    // Single checks have their own symbols and tints, apart from the state's dot above. An info
    // check takes the same muted text3 as the state notInstalled, so it does not read as a
    // problem.
    EXPECT_EQ(Look::checkSymbol(CheckState::pass), u"checkmark.circle.fill");
    EXPECT_EQ(Look::checkSymbol(CheckState::warning), u"exclamationmark.triangle.fill");
    EXPECT_EQ(Look::checkSymbol(CheckState::fail), u"xmark.circle.fill");
    EXPECT_EQ(Look::checkSymbol(CheckState::info), u"circle.dashed");
    EXPECT_EQ(Look::tmuxIntegrationColor(CheckState::pass), ThemeColorRole::green);
    EXPECT_EQ(Look::tmuxIntegrationColor(CheckState::warning), ThemeColorRole::orange);
    EXPECT_EQ(Look::tmuxIntegrationColor(CheckState::fail), ThemeColorRole::red);
    EXPECT_EQ(Look::tmuxIntegrationColor(CheckState::info), ThemeColorRole::text3);
}

// The sample time is 00:39:43 on a past day. The expected texts carry neither the date nor the
// seconds, and the hour 0 shows as 12 with AM in English but as 00 in German.
TEST(SettingsPresentation, TheLastHookEventShowsOnlyItsTimeOfDayInTheLocalesClock)
{
    // U+202F is a narrow no-break space. An ordinary space looks alike in a failure message but
    // compares unequal.
    const QString nbsp = QString(QChar(0x202F)); // ICU's space before AM/PM
    struct Case {
        QLocale locale;
        QString text;
    };
    // The C locale reads as US English, as every other time of the program does.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "Last event 12:39" + nbsp + "AM"},
        {QLocale::c(), "Last event 12:39" + nbsp + "AM"},
        {QLocale(QLocale::German, QLocale::Germany), "Last event 00:39"},
    };
    {
        // The expected hours hold for UTC only, and tzset() makes the C library read the changed
        // TZ. The guard's block closes before the second tzset() at the end of the test, so that
        // call reads the environment as the guard leaves it.
        const test::ScopedEnvironmentVariable zone("TZ", QByteArray("UTC"));
        ::tzset();
        // Without an event there is no text at all, rather than an empty one or a placeholder.
        EXPECT_EQ(TmuxIntegrationPresentation::lastEventText(std::nullopt), std::nullopt);
        // A day long past, just after midnight.
        const Date earlier = Date::fromDateTime(QDateTime(QDate(2024, 3, 2), QTime(0, 39, 43), Qt::UTC));
        for (const Case &c : cases) {
            // Lives for one pass of the loop, so each case formats under its own locale.
            const test::ScopedLocale locale(c.locale);
            EXPECT_EQ(TmuxIntegrationPresentation::lastEventText(earlier), c.text) << c.locale.name().toStdString();
        }
    }
    ::tzset();
}

// Pins the service's look for each state and, in the same loop, that the Setup checklist agrees
// with it. Both are computed from the same status, so a word or symbol changed on one side alone
// fails here.
TEST(SettingsPresentation, ServiceStatesHaveTheirWordSymbolTintAndButtons)
{
    namespace Look = CompilerAPIServicePresentation;
    struct Row {
        // No value stands for a status not read yet, which shows as "Checking". That row has the
        // same symbol, tint and button as notInstalled, so the word is what tells them apart.
        std::optional<CompilerAPIServiceInstallStatus> status;
        Look::StatusLook look;
        bool uninstall;
    };
    const QString install = QStringLiteral("Install Service");
    const QString repair = QStringLiteral("Repair Service");
    const Row rows[] = {
        {std::nullopt, {QStringLiteral("Checking"), QStringLiteral("server.rack"), ThemeColorRole::text3, install}, false},
        {serviceStatus(ServiceState::notInstalled),
         {QStringLiteral("Not installed"), QStringLiteral("server.rack"), ThemeColorRole::text3, install}, false},
        {serviceStatus(ServiceState::installed),
         {QStringLiteral("Installed"), QStringLiteral("power.circle.fill"), ThemeColorRole::text2, repair}, true},
        {serviceStatus(ServiceState::running),
         {QStringLiteral("Running"), QStringLiteral("checkmark.circle.fill"), ThemeColorRole::green, repair}, true},
        {serviceStatus(ServiceState::needsRepair),
         {QStringLiteral("Needs repair"), QStringLiteral("exclamationmark.triangle.fill"), ThemeColorRole::orange, repair},
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.look.title.toStdString());
        // Compares the whole look at once: title, symbol, tint and the install button's title, in
        // the order the rows list them.
        EXPECT_EQ(Look::look(row.status), row.look);
        EXPECT_EQ(Look::offersUninstall(row.status), row.uninstall);
        // The checklist row shows the same word, tint and symbol.
        const SetupChecklistRowModel checklist = SetupChecklist::compilerAPIServiceRow(row.status);
        EXPECT_EQ(checklist.status, row.look.title);
        EXPECT_EQ(checklist.tint, row.look.tint);
        EXPECT_EQ(checklist.systemImage, row.look.symbol);
    }

    // The accessory text has three outcomes, tried here in turn: none without a status, the unit
    // file's name while the API does not answer, and the API's address when it does.
    EXPECT_EQ(Look::statusAccessoryText(std::nullopt), std::nullopt);
    EXPECT_EQ(Look::statusAccessoryText(serviceStatus(ServiceState::notInstalled)),
              u"com.kestov.quillmarsh.compiler-api.service");
    EXPECT_EQ(Look::statusAccessoryText(serviceStatus(ServiceState::running, true)), u"127.0.0.1:44111");
    // An answering API wins over the state: even with notInstalled the address is shown, not the
    // file name.
    EXPECT_EQ(Look::statusAccessoryText(serviceStatus(ServiceState::notInstalled, true)), u"127.0.0.1:44111");
    // Without a status the detail is a fixed sentence; with one, the status's own detail passes
    // through unchanged.
    EXPECT_EQ(Look::detailText(std::nullopt), u"Checking the optional background service.");
    EXPECT_EQ(Look::detailText(serviceStatus(ServiceState::installed)), u"detail of installed");
}

// Checks the limit from both sides: a text of exactly 420 characters is returned as it is, and one
// more character brings the cut.
TEST(SettingsPresentation, APacksJSONIsCutAfter420Characters)
{
    namespace Look = CompilerAPIServicePresentation;
    const QString exactly(420, u'x');
    EXPECT_EQ(Look::packPreviewText(exactly), exactly);
    // 421 characters: the first 420 are kept and the ellipsis takes the place of the rest, so the
    // result is again 421 long.
    const QString longer = exactly + u'y';
    EXPECT_EQ(Look::packPreviewText(longer), exactly + QStringLiteral("…"));
    // Characters, not UTF-16 units: 420 emoji are two units each and stay whole.
    QString emoji;
    // Gives 420 characters in 840 units. A cut that counted units would stop after 210 emoji and
    // fail the next check.
    for (int i = 0; i < 420; ++i)
        emoji += QStringLiteral("😀");
    EXPECT_EQ(Look::packPreviewText(emoji), emoji);
    // The added letter is character 421, so it gives way to the ellipsis while all the emoji
    // before it remain.
    EXPECT_EQ(Look::packPreviewText(emoji + QStringLiteral("é")), emoji + QStringLiteral("…"));
    // An empty text stays empty and gets no ellipsis.
    EXPECT_EQ(Look::packPreviewText(QString()), QString());
    // The pack's address is the base address with "/packs/" and the kind's name appended.
    EXPECT_EQ(Look::packURL(QStringLiteral("http://127.0.0.1:44111/v1/compiler"), CompilerContextPackKind::handoff),
              u"http://127.0.0.1:44111/v1/compiler/packs/handoff");
}

// Covers the checklist's permission row, its tmux row and the line naming the app whose permission
// is checked.
TEST(SettingsPresentation, ChecklistRowsFollowTrustAndTmuxState)
{
    EXPECT_EQ(SetupChecklist::accessibilityPermissionRow(true),
              (SetupChecklistRowModel{QStringLiteral("Accessibility Permission"),
                                      QStringLiteral("Required for Codex desktop focus detection and one-time window "
                                                     "nudging."),
                                      QStringLiteral("Granted"), ThemeColorRole::green,
                                      QStringLiteral("checkmark.circle.fill")}));
    // The title and detail are compared for the granted row above; here the three fields that mark
    // the permission as missing are checked.
    const SetupChecklistRowModel missing = SetupChecklist::accessibilityPermissionRow(false);
    EXPECT_EQ(missing.status, u"Required");
    EXPECT_EQ(missing.tint, ThemeColorRole::orange);
    EXPECT_EQ(missing.systemImage, u"exclamationmark.triangle.fill");

    struct Row {
        TmuxState state;
        const char *status;
        ThemeColorRole tint;
        const char *symbol;
    };
    // The words match those of the tmux section, but the tints are coarser. Anything other than
    // installed is an open step in orange with the terminal symbol, even notInstalled and
    // tmuxMissing, which the section shows in text3 and red.
    const Row rows[] = {
        {TmuxState::installed, "Installed", ThemeColorRole::green, "checkmark.circle.fill"},
        {TmuxState::notInstalled, "Not installed", ThemeColorRole::orange, "terminal"},
        {TmuxState::legacyInstalled, "Legacy hooks detected", ThemeColorRole::orange, "terminal"},
        {TmuxState::partial, "Partial setup", ThemeColorRole::orange, "terminal"},
        {TmuxState::tmuxMissing, "tmux not found", ThemeColorRole::orange, "terminal"},
    };
    for (const Row &row : rows) {
        // nextStepText stays unset, so each row, installed included, must show the general
        // sentence as its detail.
        TmuxIntegrationStatus status;
        status.state = row.state;
        const SetupChecklistRowModel model = SetupChecklist::tmuxHooksRow(status);
        EXPECT_EQ(model.title, u"tmux Hooks");
        EXPECT_EQ(model.status, QLatin1String(row.status));
        EXPECT_EQ(model.tint, row.tint);
        EXPECT_EQ(model.systemImage, QLatin1String(row.symbol));
        EXPECT_EQ(model.detail, u"Install managed hooks so Quillmarsh can follow terminal-pane focus.");
    }
    // A next step replaces the detail without touching the status: the row still reads "Installed"
    // while advising what to do.
    TmuxIntegrationStatus healthyButAdvised;
    healthyButAdvised.state = TmuxState::installed;
    healthyButAdvised.nextStepText = QStringLiteral("Focus a tmux pane.");
    EXPECT_EQ(SetupChecklist::tmuxHooksRow(healthyButAdvised).detail, u"Focus a tmux pane.");
    EXPECT_EQ(SetupChecklist::tmuxHooksRow(healthyButAdvised).status, u"Installed");

    EXPECT_EQ(SetupChecklist::accessibilityCheckedForText(QStringLiteral("com.kestov.quillmarsh")),
              u"Status is checked for com.kestov.quillmarsh.");
    // Without an identifier the sentence falls back to "this app" instead of ending in a gap.
    EXPECT_EQ(SetupChecklist::accessibilityCheckedForText(QString()), u"Status is checked for this app.");
}

// Gathers the names from the presentation functions rather than from a list of its own, so a
// symbol renamed there is looked up here without an edit. The states are listed by hand, though: a
// new one must be added to the loops below to be covered.
TEST(SettingsPresentation, EverySymbolOfTheWindowHasAPicture)
{
    QStringList names;
    for (SettingsPage page : allSettingsPages())
        names.append(symbolName(page));
    for (CheckState state : {CheckState::pass, CheckState::warning, CheckState::fail, CheckState::info})
        names.append(TmuxIntegrationPresentation::checkSymbol(state));
    names.append(CompilerAPIServicePresentation::look(std::nullopt).symbol);
    for (ServiceState state :
         {ServiceState::notInstalled, ServiceState::installed, ServiceState::running, ServiceState::needsRepair})
        names.append(CompilerAPIServicePresentation::look(serviceStatus(state)).symbol);
    for (bool trusted : {true, false})
        names.append(SetupChecklist::accessibilityPermissionRow(trusted).systemImage);
    // Two states are enough: by the table in the checklist test, the other three share the
    // terminal symbol of notInstalled.
    for (TmuxState state : {TmuxState::installed, TmuxState::notInstalled}) {
        TmuxIntegrationStatus status;
        status.state = state;
        names.append(SetupChecklist::tmuxHooksRow(status).systemImage);
    }
    // Names may occur more than once, which does no harm. EXPECT lets the loop go on, so one run
    // reports all the missing pictures.
    for (const QString &name : names)
        EXPECT_TRUE(SymbolIcon::exists(name)) << name.toStdString();
}

} // namespace
} // namespace qm
