// The Appearance page: the theme groups and their order, the font size and family
// rules as tables, and the page's controls writing the theme manager.

#include "settings_test_support.h"

#include "../not_saved_lines.h"
#include "../recording_desktop_actions.h"
#include "../view_grabs.h"
#include "base/atomic_file.h"
#include "support/event_loop_wait.h"
#include "support/store_test_support.h"
#include "ui/settings/appearance_presentation.h"
#include "ui/settings/font_size_card.h"
#include "ui/settings/fonts_card.h"
#include "ui/settings/settings_action_button.h"
#include "ui/settings/settings_font_families.h"
#include "ui/settings/settings_hover_pill.h"
#include "ui/settings/settings_page_scaffold.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_toggle_row.h"
#include "ui/settings/settings_view.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/settings_window_controller.h"
#include "ui/settings/theme_picker_card.h"
#include "ui/settings/theme_swatch_tile.h"
#include "ui/theme/theme_catalog.h"
#include "ui/theme/theme_manager.h"

#include <QtCore/QDir>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::StringLiterals;
namespace P = AppearancePresentation;

// Checks the Appearance page on two levels. The first tests call the presentation functions and
// the font family list directly with fixed input, so they need no window. The later ones open the
// real settings window on its Appearance page, work its tiles, sliders and pickers, and read the
// outcome from the shared ThemeManager. Data runs both ways: a control's write is checked on the
// manager at once, while after a change the tests run pending events before they look at the
// widgets again.
QStringList names(const QList<ThemeDefinition> &themes)
{
    QStringList out;
    for (const ThemeDefinition &theme : themes)
        out.append(theme.name);
    return out;
}

TEST(AppearancePresentation, GlassDarkBeforeLightAndEverySolidThemeByName)
{
    EXPECT_EQ(names(P::glassThemes()), (QStringList{u"Glass - Dark"_s, u"Glass - Light"_s}));
    const QList<ThemeDefinition> solid = P::solidThemes();
    ASSERT_EQ(solid.size(), 33);
    // Starts at 1 so that each theme has one before it to compare with. Zero is allowed as well as
    // less, since names differing only in case compare as equal here.
    for (qsizetype i = 1; i < solid.size(); ++i)
        EXPECT_LE(solid[i - 1].name.compare(solid[i].name, Qt::CaseInsensitive), 0) << solid[i].name.toStdString();

    // Three copies of one theme, differing only in name and id. "Beta" and "beta" are equal
    // without case and go in in that order, which a sort that is not stable could swap; "alpha"
    // goes in last and must come out first.
    ThemeDefinition upper = ThemeCatalog::codexLight();
    upper.name = u"Beta"_s;
    upper.id = u"first"_s;
    ThemeDefinition lower = upper;
    lower.name = u"beta"_s;
    lower.id = u"second"_s;
    ThemeDefinition alpha = upper;
    alpha.name = u"alpha"_s;
    alpha.id = u"third"_s;
    EXPECT_EQ(names(P::sortedByName({upper, lower, alpha})), (QStringList{u"alpha"_s, u"Beta"_s, u"beta"_s}))
        << "names equal but for case keep their order";
}

TEST(AppearancePresentation, SizeLabelsAndResets)
{
    // The fraction is cut off: rounding 14.6 would give 15.
    EXPECT_EQ(P::pointText(14.6), u"14 pt");
    EXPECT_EQ(P::pointText(7), u"7 pt");
    // The two resets have different targets and strictness. The base reset is off at exactly 15,
    // so 15.0001 turns it on. The header reset is off at 14 and also at 14.6, a size that is shown
    // as 14 pt.
    const struct {
        double size;
        bool base;
        bool header;
    } table[] = {{15, false, true}, {14.6, true, false}, {14, true, false}, {15.0001, true, true}, {11, true, true}};
    for (const auto &row : table) {
        EXPECT_EQ(P::baseResetEnabled(row.size), row.base) << row.size;
        EXPECT_EQ(P::headerResetEnabled(row.size), row.header) << row.size;
    }
}

TEST(SettingsFontFamilies, SortedByCodePointMonospacedByPitchOrName)
{
    // One visible name in two encodings: the single code point U+00C9, or a plain E followed by
    // the combining accent U+0301.
    const QString composed = u"\u00c9cole"_s;
    const QString decomposed = u"E\u0301cole"_s;
    // The source is a pair of functions: one lists the families, the other tells whether a family
    // has a fixed pitch. The first holds composed by reference, so composed has to be declared
    // before families and outlive it.
    const SettingsFontFamilies families({[&] {
                                             return QStringList{u"alpha"_s, u"Zed Mono"_s, u"Courier New"_s, composed,
                                                                u"Lucida Console"_s, u"Beta"_s, u"Fixed"_s};
                                         },
                                         [](const QString &family) { return family == u"Fixed"; }});
    EXPECT_EQ(families.all(), (QStringList{u"Beta"_s, u"Courier New"_s, u"Fixed"_s, u"Lucida Console"_s, u"Zed Mono"_s,
                                           u"alpha"_s, composed}))
        << "capitals before small letters; beyond ASCII after";
    // The pitch function says yes to "Fixed" alone, so the other three families are here because
    // of their names.
    EXPECT_EQ(families.monospaced(),
              (QStringList{u"Courier New"_s, u"Fixed"_s, u"Lucida Console"_s, u"Zed Mono"_s}));
    // By its raw code points the decomposed name starts with E (U+0045) and would come before F
    // (U+0046). Compared as U+00C9 it comes last, yet the list gives back the string as it was
    // passed in.
    EXPECT_EQ(SettingsFontFamilies::sorted({decomposed, u"F"_s}).last(), decomposed)
        << "sorted as its composed form, \u00c9, not as a plain E";
    QStandardItemModel *model = families.allModel();
    // Seven families after two leading rows, System Default and the divider. The first family,
    // Beta, is therefore at row 2, and its name is read from the user role.
    ASSERT_EQ(model->rowCount(), 9);
    EXPECT_EQ(model->index(0, 0).data().toString(), u"System Default");
    EXPECT_EQ(model->index(0, 0).data(Qt::UserRole).toString(), QString());
    EXPECT_EQ(model->index(2, 0).data(Qt::UserRole).toString(), u"Beta");
}

// Opens the settings window on the Appearance page for each test, with two made-up font families
// in place of the installed ones so that picker counts don't depend on the machine.
class AppearancePageTest : public ::testing::Test {
protected:
    AppearancePageTest()
    {
        // Set before the window is opened, so that the page's font pickers are built from these
        // two families.
        SettingsFontFamilies::setSharedSource({[] { return QStringList{u"Beta Sans"_s, u"Gamma Mono"_s}; },
                                               [](const QString &) { return false; }});
        SettingsWindowController::Dependencies d;
        d.store = &storeFixture.application();
        d.services = fakes.services();
        d.desktop = &desktop;
        controller = std::make_unique<SettingsWindowController>(std::move(d));
        controller->showSettings(SettingsPage::appearance);
    }
    ~AppearancePageTest() override
    {
        // The destructor's body runs before the members are destroyed, so the page still exists to
        // be grabbed.
        test::saveGrabIfFailed(controller->window()->content()->currentPage()->content(), u"appearance-page"_s);
        // The source is shared by the whole process; left in place, the two made-up families would
        // reach later tests.
        SettingsFontFamilies::setSharedSource(SettingsFontFamilies::Source::system());
    }

    template <typename T>
    T *find() const
    {
        // findChild searches the whole subtree and gives null when there is no such widget, hence
        // the ASSERT_TRUE after each card lookup.
        return controller->window()->content()->currentPage()->findChild<T *>();
    }
    static ThemeManager &manager() { return ThemeManager::shared(); }
    static void settle() { QCoreApplication::processEvents(); }

    test::StoreFixture storeFixture;
    test::FakeSettingsServices fakes;
    test::RecordingDesktopActions desktop;
    // Declared last, so it is destroyed first, while the store, services and desktop handed to it
    // still exist.
    std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(AppearancePageTest, ATileSelectsItsThemeAndTheHighlightFollows)
{
    auto *themes = find<ThemePickerCard>();
    ASSERT_TRUE(themes);
    EXPECT_EQ(themes->group(u"System"_s).size(), 1);
    EXPECT_EQ(themes->group(u"Glass"_s).size(), 2);
    EXPECT_EQ(themes->group(u"Solid"_s).size(), 33);
    EXPECT_EQ(themes->tiles().size(), 36);

    ThemeSwatchTile *glassDark = themes->group(u"Glass"_s).first();
    EXPECT_EQ(glassDark->themeID(), u"thick-glass-dark");
    QTest::mouseClick(glassDark, Qt::LeftButton);
    EXPECT_EQ(manager().settings().selectedThemeID, u"thick-glass-dark");
    EXPECT_EQ(manager().current().id, u"thick-glass-dark");
    settle();
    // Comparing each tile with the clicked one checks both halves at once: this tile is
    // highlighted and the other 35 are not.
    for (ThemeSwatchTile *tile : themes->tiles())
        EXPECT_EQ(tile->pill()->isSelected(), tile == glassDark) << tile->themeID().toStdString();

    QTest::mouseClick(themes->group(u"System"_s).first(), Qt::LeftButton);
    EXPECT_EQ(manager().settings().selectedThemeID, u"system-auto");
    // Set on the manager because no tile could be clicked for it. The highlight must then leave
    // the System tile without moving to another.
    manager().setSelectedThemeID(u"custom-theme"_s);
    settle();
    for (ThemeSwatchTile *tile : themes->tiles())
        EXPECT_FALSE(tile->pill()->isSelected()) << "the custom theme has no tile";
}

TEST_F(AppearancePageTest, AThemeTheFileDidNotTakeSaysWhyOnThePageUntilALaterSave)
{
    auto *themes = find<ThemePickerCard>();
    ASSERT_TRUE(themes);
    QWidget *page = controller->window()->content()->currentPage();
    const QList<ThemeSwatchTile *> glass = themes->group(u"Glass"_s);
    ASSERT_EQ(glass.size(), 2);
    EXPECT_EQ(test::shownNotSavedLines(page), QStringList());
    {
        // The failure lasts as long as this object, so the braces decide which clicks fail. ENOSPC
        // is the system's error for a full disk.
        const AtomicFile::InjectedFailure full(AtomicFile::Step::write, ENOSPC,
                                               QDir::homePath() + u"/.quillmarsh/theme.json"_s);
        QTest::mouseClick(glass[0], Qt::LeftButton);
        settle();
        EXPECT_EQ(manager().current().id, glass[0]->themeID()) << "in force for this run";
        EXPECT_EQ(test::shownNotSavedLines(page), QStringList{test::notSavedNoSpaceText()});
        // The other tile is clicked so that there is a new theme to save, and the save fails
        // again.
        QTest::mouseClick(glass[1], Qt::LeftButton);
        settle();
        EXPECT_EQ(test::shownNotSavedLines(page), QStringList{test::notSavedNoSpaceText()})
            << "a second failure adds no line";
    }
    // The injected failure is gone, and glass[0] differs from the theme now in force, glass[1], so
    // this click causes a write that succeeds.
    QTest::mouseClick(glass[0], Qt::LeftButton);
    settle();
    EXPECT_EQ(test::shownNotSavedLines(page), QStringList()) << "gone once the file is written";
}

TEST_F(AppearancePageTest, SizeSlidersAndResetsWriteTheManager)
{
    auto *sizes = find<FontSizeCard>();
    ASSERT_TRUE(sizes);
    // Start values on opposite sides of the resets: 15 is the base target, so its button is off,
    // while 11 is not the header target of 14, so that button is on.
    manager().setFontSize(15);
    manager().setModuleHeaderFontSize(11);
    settle();
    EXPECT_FALSE(sizes->baseResetButton()->isEnabled());
    EXPECT_TRUE(sizes->headerResetButton()->isEnabled());
    EXPECT_EQ(sizes->baseSizeSlider()->minimum(), 7);
    EXPECT_EQ(sizes->baseSizeSlider()->maximum(), 18);
    EXPECT_EQ(sizes->headerSizeSlider()->maximum(), 24);

    sizes->baseSizeSlider()->setValue(12);
    EXPECT_EQ(manager().settings().fontSize, 12);
    QTest::mouseClick(sizes->headerResetButton(), Qt::LeftButton);
    EXPECT_EQ(manager().settings().moduleHeaderFontSize, 14) << "14, not the default 11";
    // QSlider holds whole numbers only, so a size with a fraction has to be set on the manager.
    manager().setModuleHeaderFontSize(14.6);
    // Also brings in the base size of 12 set above. Without it the base reset could still be
    // disabled, and a disabled button ignores the click below.
    settle();
    EXPECT_EQ(sizes->headerSizeValue()->text(), u"14 pt");
    EXPECT_FALSE(sizes->headerResetButton()->isEnabled());
    EXPECT_TRUE(sizes->baseResetButton()->isEnabled());
    QTest::mouseClick(sizes->baseResetButton(), Qt::LeftButton);
    EXPECT_EQ(manager().settings().fontSize, 15);
}

TEST_F(AppearancePageTest, FamiliesAndMonospacePlacesWriteTheManager)
{
    auto *fonts = find<FontsCard>();
    ASSERT_TRUE(fonts);
    QComboBox *app = fonts->appFontPicker();
    ASSERT_EQ(app->count(), 4) << "System Default, the divider, two families";
    // One family fewer than the app picker: the pitch function says no to both, and only "Gamma
    // Mono" qualifies by its name.
    EXPECT_EQ(fonts->monospaceFontPicker()->count(), 3);

    app->setCurrentIndex(2);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it. Index 2 is the first family, after System Default and the divider.
    emit app->activated(2);
    EXPECT_EQ(manager().settings().displayFontName, u"Beta Sans"_s);
    app->setCurrentIndex(0);
    emit app->activated(0);
    EXPECT_EQ(manager().settings().displayFontName, std::nullopt) << "System Default stores no family";

    manager().setMonoFontName(u"Not Installed"_s);
    settle();
    EXPECT_EQ(fonts->monospaceFontPicker()->currentIndex(), -1) << "a family not offered matches no item";
    // Showing no selection must not write back: the stored name survives although the picker can't
    // offer it.
    EXPECT_EQ(manager().settings().monoFontName, u"Not Installed"_s);

    ASSERT_EQ(fonts->monospaceRows().size(), 4);
    // Both places are switched on first, so that the click has a known direction and a row wired
    // to the wrong setting would show.
    manager().setUseMonospaceForDiffViews(true);
    manager().setUseMonospaceForSourceViews(true);
    QTest::mouseClick(fonts->monospaceRows()[0]->toggle(), Qt::LeftButton);
    EXPECT_FALSE(manager().settings().useMonospaceForDiffViews);
    EXPECT_TRUE(manager().settings().useMonospaceForSourceViews);
    EXPECT_EQ(fonts->monospaceRows()[3]->toolTip(), u"Branches, hashes, counts, status summaries, and commit history.");
}

} // namespace
} // namespace qm
