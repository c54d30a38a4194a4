/*
 * Finds the component by moving indices over the view and copies text only for the result.
 */
#include "base/last_path_component.h"

namespace qm {

QString lastPathComponent(QStringView path)
{
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == u'/')
        --end;
    if (end == 0)
        return path.isEmpty() ? QString() : QStringLiteral("/");
    // Without a slash the index is -1 and the component starts at 0. For "/work/app/", `end` is 9
    // and `slash` 5, so 3 characters from 6 give "app".
    const qsizetype slash = path.left(end).lastIndexOf(u'/');
    return path.mid(slash + 1, end - slash - 1).toString();
}

} // namespace qm
