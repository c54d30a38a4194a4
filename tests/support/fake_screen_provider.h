#pragma once

#include "platform/screen_provider.h"

namespace qm::test {

// Screens set by the test, the first being the primary at Qt's origin. Changing them
// announces a change, as the real provider does.
class FakeScreenProvider : public ScreenProvider {
public:
    // One screen whose visible frame is `visible` (its full frame adds a 25-point bar
    // above it).
    static ScreenDescription screen(quint32 id, const QRectF &visible, const QString &name = {});

    explicit FakeScreenProvider(QList<ScreenDescription> screens = {});

    void setScreens(QList<ScreenDescription> screens);
    void setMouseLocation(const QPointF &location) { m_mouse = location; }
    void setMainScreenIndex(int index) { m_mainIndex = index; }

    QList<ScreenDescription> screens() const override { return m_screens; }
    std::optional<ScreenDescription> mainScreen() const override;
    QPointF mouseLocation() const override { return m_mouse; }
    QRectF primaryQtGeometry() const override;

private:
    QList<ScreenDescription> m_screens;
    // Far away from every screen unless a test puts it somewhere.
    QPointF m_mouse{-100000, -100000};
    int m_mainIndex = 0;
};

} // namespace qm::test
