/*
 * Lays out one checklist row and refills the same widgets whenever a new model arrives. The
 * constructor puts the symbol beside a column holding the title line and the detail, then hands
 * over to setRow, which stores the model and passes each part to the widget that shows it. Later
 * updates need only setRow, as the layout does not depend on the model.
 */
#include "ui/settings/setup_checklist_row.h"

#include "ui/settings/settings_symbol_view.h"
#include "ui/settings/settings_text.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

SetupChecklistRow::SetupChecklistRow(const SetupChecklistRowModel &row, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->setSpacing(10);
    m_symbol = new SettingsSymbolView(row.systemImage, 13, row.tint, 20, this);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(3);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    m_title = new SettingsSingleLineText(row.title, {12, QFont::Medium, ThemeColorRole::text1}, this);
    m_title->setObjectName(QStringLiteral("SetupChecklistRowTitle"));
    top->addWidget(m_title, 1, Qt::AlignBottom);
    top->addSpacing(12);
    m_status = new SettingsSingleLineText(row.status, {10.5, QFont::DemiBold, row.tint}, this);
    m_status->setObjectName(QStringLiteral("SetupChecklistRowStatus"));
    m_status->setReservesShrunkText(true);
    top->addWidget(m_status, 0, Qt::AlignBottom);
    lines->addLayout(top);
    m_detail = new SettingsLabel(row.detail, {11, QFont::Normal, ThemeColorRole::text3}, true, this);
    m_detail->setObjectName(QStringLiteral("SetupChecklistRowDetail"));
    lines->addWidget(m_detail);
    layout->addLayout(lines, 1);
    // The children already have their texts; this call is what fills m_row and the accessible
    // name.
    setRow(row);
}

void SetupChecklistRow::setRow(const SetupChecklistRowModel &row)
{
    m_row = row;
    setAccessibleName(row.title + QStringLiteral(": ") + row.status);
    m_symbol->setSymbol(row.systemImage);
    m_symbol->setColor(row.tint);
    m_title->setText(row.title);
    m_status->setText(row.status);
    // The colour is part of the text style, so size and weight are given again and must match the
    // constructor's.
    m_status->setTextStyle({10.5, QFont::DemiBold, row.tint});
    m_detail->setText(row.detail);
}

} // namespace qm
