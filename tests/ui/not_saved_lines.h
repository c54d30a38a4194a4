#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QLabel>

#include <cerrno>

namespace qm::test {

// What a view says after a write the full disk did not take.
inline QString notSavedNoSpaceText()
{
    return QStringLiteral("Not saved: ") + qt_error_string(ENOSPC);
}

// The texts of the "Not saved" lines shown inside `root`.
inline QStringList shownNotSavedLines(const QWidget *root)
{
    QStringList lines;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->isVisible() && label->text().startsWith(QStringLiteral("Not saved")))
            lines.append(label->text());
    }
    return lines;
}

} // namespace qm::test
