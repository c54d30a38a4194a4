#pragma once

// One row of the Settings window's page list: the page's symbol (12 px, in an 18 px
// frame) and its title (display font 12.5, semibold while selected), text1 while
// selected and text2 otherwise, padded 8 by 6 on the hover and selection pill (radius
// 7). A click anywhere on the row selects its page; it takes no keyboard focus.

#include "ui/settings/settings_page.h"

#include <QtWidgets/QAbstractButton>

namespace qm {

class SettingsHoverPill;
class SettingsSingleLineText;
class SettingsSymbolView;

class SettingsNavRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 7;

    SettingsNavRow(SettingsPage page, bool isSelected, QWidget *parent = nullptr);

    SettingsPage page() const { return m_page; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    SettingsSingleLineText *titleLabel() const { return m_title; }
    SettingsSymbolView *symbolView() const { return m_symbol; }
    SettingsHoverPill *pill() const { return m_pill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    SettingsPage m_page;
    bool m_selected;
    SettingsSymbolView *m_symbol;
    SettingsSingleLineText *m_title;
    SettingsHoverPill *m_pill;
};

} // namespace qm
