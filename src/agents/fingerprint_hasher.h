#pragma once

#include "base/date.h"

#include <QtCore/QStringView>
#include <QtCore/QtGlobal>

namespace qm {

// A 64-bit streaming hash of the agent input files (paths, times, sizes). The seed is
// drawn once per process, so fingerprints compare only within one run and are never
// stored.
class FingerprintHasher {
public:
    FingerprintHasher();

    void feed(QStringView text);
    void feed(qint64 value);
    // A time as seconds since 1970 (negative zero fed as zero).
    void feedTime(double secondsSince1970);
    void feedTime(Date time) { feedTime(time.secondsSince1970()); }

    qint64 finish() const;

private:
    void mix(quint64 word);
    quint64 m_state;
};

} // namespace qm
