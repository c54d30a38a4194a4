#pragma once

#include <QtCore/QLocale>

namespace qm::test {

// Pins the default locale (the "user's locale" of every text the program formats) for
// the life of the object, then puts back the one before.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

private:
    QLocale m_previous;
};

} // namespace qm::test
