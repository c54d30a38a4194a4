#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <optional>
#include <variant>

namespace qm {

// Where a link of a rendered Markdown file may lead. READMEs and files an agent wrote
// are not trusted: only web and mail addresses open outside, and only files inside
// the focused project open, in the viewer.
struct MarkdownLinkTarget {
    struct None {
        bool operator==(const None &) const = default;
    };
    struct WebAddress {
        QUrl url;
        bool operator==(const WebAddress &) const = default;
    };
    struct ProjectFile {
        QString path;
        bool operator==(const ProjectFile &) const = default;
    };
    std::variant<None, WebAddress, ProjectFile> value;
    bool operator==(const MarkdownLinkTarget &) const = default;
};

// `destination` as written in the link; relative paths are taken from the folder of
// `markdownPath`.
MarkdownLinkTarget markdownLinkTarget(const QString &destination, const QString &markdownPath,
                                      const std::optional<QString> &projectRoot);

} // namespace qm
