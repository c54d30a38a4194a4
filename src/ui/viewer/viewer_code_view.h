#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QStackedLayout;
QT_END_NAMESPACE

namespace qm {

class NumberedTextView;
class ViewerSearchText;

// A code or text file as numbered lines coloured by the file's type: the lines the
// window's search text keeps (numbered 1, 2, 3 in their order), at most the first
// 2,000; "No matches for ..." when the search keeps none.
class ViewerCodeView : public QWidget {
    Q_OBJECT
public:
    ViewerCodeView(const QString &text, const QString &fileType, ViewerSearchText &searchText,
                   QWidget *parent = nullptr);

    NumberedTextView *textView() const { return m_text; }
    QString noMatchesMessage() const;

private:
    void applyTheme();
    void applyFilter();

    QStringList m_lines;
    QString m_fileType;
    ViewerSearchText &m_searchText;
    NumberedTextView *m_text;
    QLabel *m_noMatches;
    QStackedLayout *m_stack;
};

} // namespace qm
