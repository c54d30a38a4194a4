#pragma once

#include <QtCore/QString>

namespace qm::test {

// For tests that need a file system of their own, such as a small tmpfs to fill up: the
// test runs again in a child process inside a private user and mount namespace
// (`unshare -rm`), where mounting needs no privilege and is seen by that process alone.
//
//     if (!test::isInPrivateMountNamespace())
//         return test::rerunCurrentTestInPrivateMountNamespace();
//     const QString folder = test::mountSmallTmpfs(256 * 1024);
//
// Where the system allows no such namespace (some containers), the test is skipped.

bool isInPrivateMountNamespace();
// Reports the child's failures as this test's, and its skip as this test's skip.
void rerunCurrentTestInPrivateMountNamespace();
// Inside the namespace: a new folder with a tmpfs of `bytes` mounted on it; fails the
// test when none can be mounted.
QString mountSmallTmpfs(qint64 bytes);

} // namespace qm::test
