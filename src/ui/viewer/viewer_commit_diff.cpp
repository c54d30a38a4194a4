/*
 * Reads a commit's hash, date and message out of one line of text and loads its patch from git.
 * The header and message are built at once, while the body is a stack that starts with either a
 * status message or a progress indicator. When the load finishes, showResult fills the header's
 * empty stats row, puts the diff view on top and emits loaded(). The header's search field and the
 * diff view share one search text.
 */
#include "ui/viewer/viewer_commit_diff.h"

#include "base/background_work.h"
#include "platform/gui/desktop_actions.h"
#include "probes/commit_details.h"
#include "ui/theme/theme.h"
#include "ui/viewer/commit_line.h"
#include "ui/viewer/diff_with_line_numbers.h"
#include "ui/viewer/viewer_action_button.h"
#include "ui/viewer/viewer_hairline.h"
#include "ui/viewer/viewer_loading.h"
#include "ui/viewer/viewer_progress_indicator.h"
#include "ui/viewer/viewer_search_field.h"
#include "ui/viewer/viewer_style.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace qm {

namespace {

QFont gitMetadataFont(double size, QFont::Weight weight)
{
    return viewerFont(size, weight, QuillmarshMonospaceScope::gitMetadata);
}

// Resolves against the theme current at the time of the call, so the callbacks that use it must
// call it anew and not keep its result.
QColor themeColor(ThemeColor color)
{
    return color.resolved(ThemeManager::shared().current());
}

} // namespace

// The search text is held by reference and must outlive this view; the environment is copied.
ViewerCommitDiff::ViewerCommitDiff(const QString &line, const std::optional<QString> &gitRoot,
                                   ViewerSearchText &searchText, const ViewerEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_line(line), m_gitRoot(gitRoot), m_hash(parseHash(line)), m_searchText(searchText),
      m_environment(environment)
{
    setObjectName(QStringLiteral("viewerCommitDiff"));
    fillViewerBackground(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Without a hash there is no header, and m_stats stays null; showResult relies on a load
    // starting only when the header exists.
    if (m_hash) {
        layout->addWidget(makeHeader());
        if (const std::optional<QString> message = parseMessage(line)) {
            auto *text = new QLabel(*message, this);
            text->setObjectName(QStringLiteral("commitMessage"));
            text->setWordWrap(true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            text->setContentsMargins(14, 0, 14, 10);
            // Font and colour are passed as functions, so they read the theme when they are called
            // and not once here.
            styleViewerText(text, [] { return Theme::displayFont(11); },
                            [] { return ThemeManager::shared().current().text1; });
            layout->addWidget(text);
        }
    }
    layout->addWidget(new ViewerHairline(this));
    auto *body = new QWidget(this);
    m_body = new QStackedLayout(body);
    // The stretch gives the body all the height the header, message and hairline leave.
    layout->addWidget(body, 1);
    // Without a hash or a root nothing can load; saying so beats a progress that never ends.
    if (!m_hash)
        m_body->addWidget(makeStatusMessage(noCommitText));
    else if (!m_gitRoot)
        m_body->addWidget(makeStatusMessage(noRepositoryText));
    else
        startLoading();
}

// Called only when m_hash is set, since the copy button and the hash label dereference it.
QWidget *ViewerCommitDiff::makeHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("viewerHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);

    auto *copy = new ViewerActionButton(QStringLiteral("Copy Hash"), QStringLiteral("copyHash"), header);
    connect(copy, &QPushButton::clicked, this, [this] { m_environment.actions->copyText(*m_hash); });
    row->addWidget(copy);

    auto *hash = new QLabel(*m_hash, header);
    hash->setObjectName(QStringLiteral("commitHash"));
    hash->setTextInteractionFlags(Qt::TextSelectableByMouse);
    styleViewerText(hash, [] { return gitMetadataFont(12, QFont::Medium); }, [] { return themeColor({ThemeColorRole::text2}); });
    row->addWidget(hash);

    // A line without a readable date simply gets no date label.
    if (const std::optional<QString> date = parseDate(m_line)) {
        auto *label = new QLabel(*date, header);
        label->setObjectName(QStringLiteral("commitDate"));
        styleViewerText(label, [] { return gitMetadataFont(11, QFont::Normal); },
                        [] { return themeColor({ThemeColorRole::text3}); });
        row->addWidget(label);
    }
    // Stays empty until showResult adds the change counts, which are known only once the patch has
    // loaded; its place in the row is fixed here.
    auto *stats = new QWidget(header);
    stats->setObjectName(QStringLiteral("commitStats"));
    m_stats = new QHBoxLayout(stats);
    m_stats->setContentsMargins(0, 0, 0, 0);
    m_stats->setSpacing(10);
    row->addWidget(stats);

    row->addWidget(new ViewerSearchField(m_searchText, [] { return Theme::displayFont(11); }, header));
    row->addStretch(1);
    return header;
}

QWidget *ViewerCommitDiff::makeStatusMessage(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("commitStatus"));
    label->setAlignment(Qt::AlignCenter);
    styleViewerText(label, [] { return Theme::displayFont(11); }, [] { return themeColor({ThemeColorRole::text3}); });
    return label;
}

// Needs both m_hash and m_gitRoot, which the constructor checks first; both are dereferenced here.
void ViewerCommitDiff::startLoading()
{
    m_body->addWidget(new ViewerProgressIndicator(QStringLiteral("Loading diff..."), this));
    // Closing the view ends the git commands that still run for it.
    auto *work = new BackgroundWork(nullptr, this);
    // The hash and the root are captured as copies, so the loading step does not read this widget;
    // only the callback for the result uses it.
    work->run([hash = *m_hash, root = *m_gitRoot] { return loadCommitDiff(hash, root, viewerCommandRunner()); },
              [this](const CommitDiffResult &result) { showResult(result); });
}

void ViewerCommitDiff::showResult(const CommitDiffResult &result)
{
    // Stored before loaded() is emitted, so a slot connected to the signal finds both diffResult()
    // and diffView() filled.
    m_diffResult = result;
    // Labels are added without clearing earlier ones, so this expects to run once for a view.
    for (const CommitStatText &stat : commitStatTexts(result)) {
        auto *label = new QLabel(stat.text, this);
        label->setObjectName(QStringLiteral("commitStat"));
        const QFont::Weight weight = stat.medium ? QFont::Medium : QFont::Normal;
        // The weight and colour are captured by value, because stat is gone after its turn of the
        // loop while the callbacks may be called later.
        styleViewerText(label, [weight] { return gitMetadataFont(10, weight); },
                        [color = stat.color] { return themeColor(color); });
        m_stats->addWidget(label);
    }
    m_diffView = new DiffWithLineNumbers(result.diff, m_searchText, this);
    m_body->addWidget(m_diffView);
    // A stacked layout keeps showing its first widget, here the progress indicator, until another
    // is made current.
    m_body->setCurrentWidget(m_diffView);
    emit loaded();
}

} // namespace qm
