/*
 * Decides where a link may lead: web and mail addresses are recognised first, then file URLs and
 * plain paths are resolved and must pass containedFilePath; everything else yields None.
 */
#include "ui/viewer/markdown_links.h"

#include "probes/file_preview.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace qm {

MarkdownLinkTarget markdownLinkTarget(const QString &destination, const QString &markdownPath,
                                      const std::optional<QString> &projectRoot)
{
    const QUrl url(destination.trimmed(), QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto" || ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty()))
        return {MarkdownLinkTarget::WebAddress{url}};
    QString path;
    // Other schemes leave the path empty and end as None, as does a bare "#section". A fragment
    // after a path is dropped, and "%20" becomes a space.
    if (scheme == u"file")
        path = url.toLocalFile();
    else if (scheme.isEmpty())
        path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || !projectRoot || projectRoot->isEmpty())
        return {};
    if (!path.startsWith(u'/'))
        path = QFileInfo(markdownPath).absolutePath() + u'/' + path;
    const std::optional<QString> contained = containedFilePath(QDir::cleanPath(path), *projectRoot);
    if (!contained)
        return {};
    return {MarkdownLinkTarget::ProjectFile{*contained}};
}

} // namespace qm
