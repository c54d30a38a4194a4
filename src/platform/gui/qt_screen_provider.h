#pragma once

#include "platform/screen_provider.h"

#include <QtCore/QTimer>

class QScreen;

namespace qm {

// The screens of the Qt platform. Adding, removing or reconfiguring screens arrives
// from Qt as a burst of signals; they are coalesced into one screenParametersChanged
// on the next turn of the event loop.
class QtScreenProvider : public ScreenProvider {
    Q_OBJECT
public:
    explicit QtScreenProvider(QObject *parent = nullptr);

    QList<ScreenDescription> screens() const override;
    std::optional<ScreenDescription> mainScreen() const override;
    QPointF mouseLocation() const override;
    QRectF primaryQtGeometry() const override;

private:
    void watchScreen(QScreen *screen);
    ScreenDescription describe(const QScreen *screen) const;

    QTimer m_coalesce;
};

} // namespace qm
