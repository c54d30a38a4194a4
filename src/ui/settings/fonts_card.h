#pragma once

// The Appearance page's "Fonts" card: the family of the application's text and of its
// monospace text, picked from the installed families ("System Default" stores none),
// and the four places that use the monospace font.

#include "ui/settings/settings_section_card.h"

QT_BEGIN_NAMESPACE
class QComboBox;
QT_END_NAMESPACE

namespace qm {

class SettingsToggleRow;

class FontsCard : public SettingsSectionCard {
    Q_OBJECT
public:
    static constexpr int pickerWidth = 220;

    explicit FontsCard(QWidget *parent = nullptr);

    QComboBox *appFontPicker() const { return m_appFont; }
    QComboBox *monospaceFontPicker() const { return m_monoFont; }
    // "Diff Views", "Source / Raw File Views", "File Explorer", "Git Metadata / History".
    const QList<SettingsToggleRow *> &monospaceRows() const { return m_rows; }

private:
    QComboBox *addPicker(const QString &title, const QString &objectName, bool monospaced);
    void refresh();

    QComboBox *m_appFont;
    QComboBox *m_monoFont;
    QList<SettingsToggleRow *> m_rows;
};

} // namespace qm
