#pragma once

// One entry of the Activity Timeline and Recent Activity cards: the entry's symbol
// (10 points, semibold, faint) in a column 14 wide, 8 from a column of its title on
// one line, cut at the end (display 11 semibold, primary), with an optional time at the
// trailing edge that is never cut (mono 8.5, faint), over a detail of at most two lines
// (display 10).

#include "ui/theme/theme_color.h"

#include <QtWidgets/QWidget>
#include <optional>

namespace qm {

class LineLimitedText;
class TextRunLine;
class ThemeManager;

class SymbolEntryRow : public QWidget {
    Q_OBJECT
public:
    enum class Alignment { top, centre };

    SymbolEntryRow(Alignment alignment, ThemeColor detailColor, const ThemeManager &manager, QWidget *parent = nullptr);

    void setEntry(const QString &iconName, const QString &title, const std::optional<QString> &time,
                  const QString &detail);

    const QString &iconName() const { return m_iconName; }
    TextRunLine *titleLine() const { return m_title; }
    LineLimitedText *detail() const { return m_detail; }
    QWidget *symbol() const { return m_symbol; }

private:
    const ThemeManager &m_manager;
    QString m_iconName;
    QWidget *m_symbol;
    TextRunLine *m_title;
    LineLimitedText *m_detail;
};

} // namespace qm
