#pragma once

#include "platform/system_appearance.h"

namespace qm::test {

// A desktop preference that the test sets; each change is announced like the portal's.
class FakeSystemAppearance : public SystemAppearance {
public:
    explicit FakeSystemAppearance(ColorScheme scheme = ColorScheme::noPreference) : m_scheme(scheme) {}

    ColorScheme colorScheme() const override { return m_scheme; }
    void setColorScheme(ColorScheme scheme)
    {
        m_scheme = scheme;
        emit colorSchemeChanged();
    }

private:
    ColorScheme m_scheme;
};

} // namespace qm::test
