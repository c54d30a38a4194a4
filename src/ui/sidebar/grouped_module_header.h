#pragma once

// GroupedModuleHeader: a heading over a group of the Git tab's cards ("Project Git",
// "Focused repo"): two lines in fixed 10-point fonts, the title semibold in the
// secondary text colour, the subtitle in the faint one. Not a card: no background,
// no collapse, no menu.

#include <QtWidgets/QWidget>

namespace qm {

class SingleLineLabel;
class ThemeManager;

class GroupedModuleHeader : public QWidget {
    Q_OBJECT
public:
    GroupedModuleHeader(const QString &title, const QString &subtitle, const ThemeManager &theme,
                        QWidget *parent = nullptr);

    SingleLineLabel *titleLabel() const { return m_title; }
    SingleLineLabel *subtitleLabel() const { return m_subtitle; }

private:
    SingleLineLabel *m_title;
    SingleLineLabel *m_subtitle;
};

} // namespace qm
