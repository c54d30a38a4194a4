#pragma once

#include "ui/viewer/diff_lines.h"

#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QStackedLayout;
QT_END_NAMESPACE

namespace qm {

class NumberedTextView;
class ViewerSearchText;

// A unified diff as numbered, tinted rows (old and new numbers, a rule, the line),
// filtered by the window's search text; "No matches for ..." when nothing is left.
class DiffWithLineNumbers : public QWidget {
    Q_OBJECT
public:
    DiffWithLineNumbers(const QString &diff, ViewerSearchText &searchText, QWidget *parent = nullptr);

    const ParsedDiff &parsedDiff() const { return m_parsed; }
    NumberedTextView *textView() const { return m_text; }
    // The no-matches text while it shows, else empty.
    QString noMatchesMessage() const;

private:
    void applyTheme();
    void applyFilter(const QString &searchText);

    ParsedDiff m_parsed;
    NumberedTextView *m_text;
    QLabel *m_noMatches;
    QStackedLayout *m_stack;
    ViewerSearchText &m_searchText;
};

} // namespace qm
