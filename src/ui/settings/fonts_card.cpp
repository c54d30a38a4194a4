/*
 * Fills two font family pickers and a column of monospace switches from the theme settings, and
 * writes the user's choices to ThemeManager. The pickers share addPicker(), while the switches are
 * generated from the kPlaces table, which pairs the setting to read with the setter to call. After
 * a theme change a CoalescedRefresh runs refresh(), which brings the controls back in line with
 * the stored values. The table order ties it together: the row at an index belongs to the table
 * entry at the same index.
 */
#include "ui/settings/fonts_card.h"

#include "ui/kit/coalesced_refresh.h"
#include "ui/settings/settings_font_families.h"
#include "ui/settings/settings_text.h"
#include "ui/settings/settings_toggle_row.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

// Describes one switch as data, so that building a row and refreshing it need no code per setting.
struct MonospacePlace {
    const char *title;
    const char *help;
    // Read through a ThemeSettings object, both for the first state and in refresh().
    bool ThemeSettings::*flag;
    // Has to write the same setting that `flag` reads; otherwise the row would return to its old
    // state at the next refresh.
    void (ThemeManager::*set)(bool);
};

// m_rows is filled in this order and refresh() pairs the two by index. A new entry gets its row
// and its refresh from the loops below.
const MonospacePlace kPlaces[] = {
    {"Diff Views", "Unified diffs and line-oriented patch output.", &ThemeSettings::useMonospaceForDiffViews,
     &ThemeManager::setUseMonospaceForDiffViews},
    {"Source / Raw File Views", "Code, config, JSON, YAML, logs, and raw text viewers.",
     &ThemeSettings::useMonospaceForSourceViews, &ThemeManager::setUseMonospaceForSourceViews},
    {"File Explorer", "File names, paths, extensions, and tree metadata.", &ThemeSettings::useMonospaceForFileExplorer,
     &ThemeManager::setUseMonospaceForFileExplorer},
    {"Git Metadata / History", "Branches, hashes, counts, status summaries, and commit history.",
     &ThemeSettings::useMonospaceForGitMetadata, &ThemeManager::setUseMonospaceForGitMetadata},
};

// The picker's item of a stored family; none (a blank picker) when the family is not
// offered. The stored value stays until the user picks.
int indexOf(const QComboBox *picker, const std::optional<QString> &family)
{
    // No stored family is looked up as the empty text, the same value the activated handler turns
    // back into none, so reading and writing agree.
    return picker->findData(family.value_or(QString()), Qt::UserRole, Qt::MatchExactly);
}

} // namespace

FontsCard::FontsCard(QWidget *parent) : SettingsSectionCard(QStringLiteral("Fonts"), std::nullopt, parent)
{
    setObjectName(QStringLiteral("fontsCard"));
    contentLayout()->setSpacing(14);
    m_appFont = addPicker(QStringLiteral("App Font"), QStringLiteral("appFontPicker"), false);
    m_monoFont = addPicker(QStringLiteral("Monospace Font"), QStringLiteral("monospaceFontPicker"), true);

    auto *places = new QWidget(this);
    places->setObjectName(QStringLiteral("monospacePlaces"));
    auto *layout = new QVBoxLayout(places);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(settingsFieldLabel(QStringLiteral("Use Monospace Font For"), places));
    ThemeManager &manager = ThemeManager::shared();
    for (const MonospacePlace &place : kPlaces) {
        // The setter pointer is copied into the callback, and the table's texts are decoded as
        // UTF-8.
        SettingsToggleRow *row = settingsToggleRow(QString::fromUtf8(place.title), manager.settings().*place.flag,
                                                   [&manager, set = place.set](bool on) { (manager.*set)(on); }, places);
        row->setToolTip(QString::fromUtf8(place.help));
        layout->addWidget(row);
        m_rows.append(row);
    }
    addContent(places);

    auto *scheduled = new CoalescedRefresh([this] { refresh(); }, this);
    scheduled->followTheme(manager);
    refresh();
}

// Adds one labelled picker to the card. `monospaced` selects both the list of families and the
// setter, so the two cannot be mixed up.
QComboBox *FontsCard::addPicker(const QString &title, const QString &objectName, bool monospaced)
{
    auto *row = new QHBoxLayout;
    row->addWidget(settingsFieldLabel(title, this), 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto *picker = new QComboBox(this);
    picker->setObjectName(objectName);
    picker->setAccessibleName(title);
    picker->setFocusPolicy(Qt::NoFocus);
    // A fixed width keeps both pickers equally wide whatever the length of the chosen family name.
    picker->setFixedWidth(pickerWidth);
    // Sized by a few letters, not by measuring every family in its own font.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(12);
    picker->setMaxVisibleItems(20);
    const SettingsFontFamilies &families = SettingsFontFamilies::shared();
    // A combo box does not own a model set this way; it belongs to the shared families object.
    // Setting it may select the first item, which refresh() replaces with the stored family.
    picker->setModel(monospaced ? families.monospacedModel() : families.allModel());
    // The empty text stands for no family: the system font.
    connect(picker, &QComboBox::activated, this, [picker, monospaced](int index) {
        // Qt emits activated only when the user picks an item, so the setCurrentIndex() calls in
        // refresh() do not come through here and cannot overwrite a stored family that is not
        // offered.
        const QString family = picker->itemData(index, Qt::UserRole).toString();
        const std::optional<QString> value = family.isEmpty() ? std::nullopt : std::optional(family);
        if (monospaced)
            ThemeManager::shared().setMonoFontName(value);
        else
            ThemeManager::shared().setDisplayFontName(value);
    });
    row->addWidget(picker, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    return picker;
}

void FontsCard::refresh()
{
    const ThemeSettings &settings = ThemeManager::shared().settings();
    {
        // Holds back currentIndexChanged, so showing the stored family is not announced as a new
        // choice.
        const QSignalBlocker quiet(m_appFont);
        m_appFont->setCurrentIndex(indexOf(m_appFont, settings.displayFontName));
    }
    {
        const QSignalBlocker quiet(m_monoFont);
        m_monoFont->setCurrentIndex(indexOf(m_monoFont, settings.monoFontName));
    }
    // Relies on m_rows and kPlaces having the same length and order, as the constructor leaves
    // them.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setOn(settings.*kPlaces[i].flag);
}

} // namespace qm
