#pragma once

#include <QtCore/QObject>

namespace qm {

// The desktop's light or dark preference. `colorScheme()` is the last value known, with
// no waiting; `colorSchemeChanged` follows every change, the first answer included.
class SystemAppearance : public QObject {
    Q_OBJECT
public:
    // The values of the desktop portal's "color-scheme" setting.
    enum class ColorScheme { noPreference = 0, preferDark = 1, preferLight = 2 };
    Q_ENUM(ColorScheme)

    ~SystemAppearance() override;

    // The process-wide source, read from the desktop portal on the session bus. Created
    // on first use on the main thread; says noPreference where there is no portal.
    static SystemAppearance *shared();

    virtual ColorScheme colorScheme() const = 0;

signals:
    void colorSchemeChanged();

protected:
    explicit SystemAppearance(QObject *parent = nullptr);
};

} // namespace qm
