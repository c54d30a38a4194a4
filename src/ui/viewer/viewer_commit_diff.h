#pragma once

#include "models/commit_diff_result.h"
#include "ui/viewer/viewer_environment.h"

#include <QtWidgets/QWidget>
#include <optional>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QStackedLayout;
QT_END_NAMESPACE

namespace qm {

class DiffWithLineNumbers;
class ViewerSearchText;

// One commit of the history graph: "Copy Hash", the hash, the date, the change counts
// and the search field; the message; then the whole patch with line numbers. Only the
// line and the root come in: hash, date and message are read out of the line, the
// patch is loaded from git.
class ViewerCommitDiff : public QWidget {
    Q_OBJECT
public:
    static inline const QString noCommitText = QStringLiteral("No commit in this line.");
    static inline const QString noRepositoryText = QStringLiteral("No repository for this commit.");

    ViewerCommitDiff(const QString &line, const std::optional<QString> &gitRoot, ViewerSearchText &searchText,
                     const ViewerEnvironment &environment, QWidget *parent = nullptr);

    // Absent until the load finishes.
    const std::optional<CommitDiffResult> &diffResult() const { return m_diffResult; }
    DiffWithLineNumbers *diffView() const { return m_diffView; }

signals:
    void loaded();

private:
    QWidget *makeHeader();
    QWidget *makeStatusMessage(const QString &text);
    void startLoading();
    void showResult(const CommitDiffResult &result);

    QString m_line;
    std::optional<QString> m_gitRoot;
    std::optional<QString> m_hash;
    ViewerSearchText &m_searchText;
    ViewerEnvironment m_environment;
    std::optional<CommitDiffResult> m_diffResult;
    QHBoxLayout *m_stats = nullptr;
    QStackedLayout *m_body;
    DiffWithLineNumbers *m_diffView = nullptr;
};

} // namespace qm
