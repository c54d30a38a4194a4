/*
 * Folds texts, numbers and times into one running 64-bit state. Each feed hands its value to mix,
 * whose result depends on the state left by earlier words, so callers must feed the same items in
 * the same order to get equal fingerprints. finish scrambles a copy of the state, so feeding may
 * go on afterwards.
 */
#include "agents/fingerprint_hasher.h"

#include <QtCore/QRandomGenerator>
#include <bit>
#include <cstring>

namespace qm {

namespace {

quint64 processSeed()
{
    static const quint64 seed = QRandomGenerator::system()->generate64();
    return seed;
}

// The splitmix64 finaliser: every input bit reaches every output bit.
quint64 scramble(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

} // namespace

FingerprintHasher::FingerprintHasher() : m_state(processSeed()) {}

void FingerprintHasher::mix(quint64 word)
{
    m_state = scramble(m_state ^ (word + 0x9e3779b97f4a7c15ULL + (m_state << 6) + (m_state >> 2)));
}

void FingerprintHasher::feed(QStringView text)
{
    // The length goes first so that "ab"+"c" and "a"+"bc" differ.
    mix(quint64(text.size()));
    quint64 word = 0;
    int filled = 0;
    for (QChar c : text) {
        word = (word << 16) | c.unicode();
        if (++filled == 4) {
            mix(word);
            word = 0;
            filled = 0;
        }
    }
    // One to three UTF-16 units can be left over: a text of 6 units mixes its length, one full
    // word and this one. An empty text mixes only its length.
    if (filled > 0)
        mix(word);
}

void FingerprintHasher::feed(qint64 value)
{
    mix(quint64(value));
}

void FingerprintHasher::feedTime(double secondsSince1970)
{
    if (secondsSince1970 == 0)
        secondsSince1970 = 0; // folds -0.0 into 0.0
    mix(std::bit_cast<quint64>(secondsSince1970));
}

qint64 FingerprintHasher::finish() const
{
    return qint64(scramble(m_state));
}

} // namespace qm
