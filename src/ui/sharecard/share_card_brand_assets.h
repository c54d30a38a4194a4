#pragma once

// The two logos of the share card header, one for dark cards and one for light ones:
// our own SVG drawings among the application's resources, read once each. A logo that
// is missing or unreadable stays missing for the run; the header then draws the
// wordmark.

#include <QtCore/QString>
#include <memory>

QT_BEGIN_NAMESPACE
class QSvgRenderer;
QT_END_NAMESPACE

namespace qm {

namespace ShareCardBrandAssets {

// Null when the drawing is missing or not a readable SVG.
QSvgRenderer *lockupOnDark();
QSvgRenderer *lockupOnLight();

// A logo read from `path`, or null; what the two above are made with.
std::unique_ptr<QSvgRenderer> loadLockup(const QString &path);

} // namespace ShareCardBrandAssets

} // namespace qm
