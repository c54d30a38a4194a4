#pragma once

#include "ui/kit/single_line_label.h"

namespace qm {

class ThemeManager;

// The heading above a group of rows: display 10.5 medium in the theme's tertiary text,
// upper-cased with 0.6 px letter spacing while the theme upper-cases headers, shrinking
// to 70 % before it is cut.
class HistorySectionHeading : public SingleLineLabel {
    Q_OBJECT
public:
    HistorySectionHeading(const QString &title, double horizontalPadding, const ThemeManager &manager,
                          QWidget *parent = nullptr);

    const QString &title() const { return m_title; }

    static QString displayedTitle(const QString &title, const ThemeManager &manager);

private:
    QString m_title;
};

} // namespace qm
