#include "api/http_request.h"

#include "probes/text_lines.h"

namespace qm {

std::optional<HTTPRequest> HTTPRequest::parse(QStringView text)
{
    const QList<QStringView> lines = text.split(u"\r\n");
    if (lines.isEmpty())
        return std::nullopt;
    const QList<QStringView> words = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return std::nullopt;

    HTTPRequest request;
    request.method = words[0].toString();
    const QStringView target = words[1];
    const qsizetype question = target.indexOf(u'?');
    request.path = (question < 0 ? target : target.first(question)).toString();

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = trimmedSpacesAndTabs(line.first(colon)).toString().toLower();
        if (name == u"host")
            ++request.hostHeaderCount;
        if (!request.headers.contains(name))
            request.headers.insert(name, trimmedSpacesAndTabs(line.sliced(colon + 1)).toString());
    }
    return request;
}

} // namespace qm
