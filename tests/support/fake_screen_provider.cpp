/*
 * Answers screen queries from a list that the test replaces; the main and primary screens are
 * worked out from it at each call.
 */
#include "support/fake_screen_provider.h"

namespace qm::test {

ScreenDescription FakeScreenProvider::screen(quint32 id, const QRectF &visible, const QString &name)
{
    ScreenDescription description;
    description.displayID = id;
    description.localizedName = name.isEmpty() ? QStringLiteral("Screen %1").arg(id) : name;
    // Only the height grows: a visible frame of 800 x 600 gives a full frame of 800 x 625 at the
    // same origin.
    description.frame = QRectF(visible.x(), visible.y(), visible.width(), visible.height() + 25);
    description.visibleFrame = visible;
    return description;
}

FakeScreenProvider::FakeScreenProvider(QList<ScreenDescription> screens) : m_screens(std::move(screens)) {}

void FakeScreenProvider::setScreens(QList<ScreenDescription> screens)
{
    m_screens = std::move(screens);
    emit screenParametersChanged();
}

std::optional<ScreenDescription> FakeScreenProvider::mainScreen() const
{
    // Also covers an empty list: index 0 is then not below size 0.
    if (m_mainIndex < 0 || m_mainIndex >= m_screens.size())
        return std::nullopt;
    return m_screens.at(m_mainIndex);
}

QRectF FakeScreenProvider::primaryQtGeometry() const
{
    if (m_screens.isEmpty())
        return {};
    return {0, 0, m_screens.first().frame.width(), m_screens.first().frame.height()};
}

} // namespace qm::test
