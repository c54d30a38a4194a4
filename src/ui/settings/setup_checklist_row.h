#pragma once

// One row of the Setup checklist: the symbol (13 px, semibold look, in a 20 px frame)
// in the row's tint, then the title (display font 12, medium, text1) with the status
// at the trailing edge (10.5, semibold, in the tint), both on one line, and the detail
// below (11, text3, wrapping).

#include "ui/settings/setup_checklist_rows.h"

#include <QtWidgets/QWidget>

namespace qm {

class SettingsLabel;
class SettingsSingleLineText;
class SettingsSymbolView;

class SetupChecklistRow : public QWidget {
    Q_OBJECT
public:
    explicit SetupChecklistRow(const SetupChecklistRowModel &row, QWidget *parent = nullptr);

    const SetupChecklistRowModel &row() const { return m_row; }
    void setRow(const SetupChecklistRowModel &row);

    SettingsSymbolView *symbolView() const { return m_symbol; }
    SettingsSingleLineText *titleLabel() const { return m_title; }
    SettingsSingleLineText *statusLabel() const { return m_status; }
    SettingsLabel *detailLabel() const { return m_detail; }

private:
    SetupChecklistRowModel m_row;
    SettingsSymbolView *m_symbol;
    SettingsSingleLineText *m_title;
    SettingsSingleLineText *m_status;
    SettingsLabel *m_detail;
};

} // namespace qm
