#pragma once

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace qm::test {

// Saves a picture of `widget` under <build>/tests/view-grabs/ when the running test has
// failed (or QM_SAVE_VIEW_GRABS is set), so people can look at what it showed.
inline void saveGrabIfFailed(QWidget *widget, const QString &name)
{
    if (!widget || (!::testing::Test::HasFailure() && !qEnvironmentVariableIsSet("QM_SAVE_VIEW_GRABS")))
        return;
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/view-grabs");
    QDir().mkpath(folder);
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace qm::test
