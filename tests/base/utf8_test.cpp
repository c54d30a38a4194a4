#include "base/utf8.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Lossy decoding gives the strict text wherever there is one, and otherwise keeps every
// valid character around each bad sequence, NULs included (the separators of `git -z`).
TEST(Utf8, LossyDecodingReplacesOnlyTheBadSequences)
{
    const QString r = QStringLiteral("\uFFFD");
    struct Case {
        QByteArray bytes;
        QString lossy;
        bool valid;
    };
    const Case cases[] = {
        {"", "", true},
        {"plain.txt", "plain.txt", true},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", QStringLiteral("caf\u00e9 \u20ac \U0001F600"), true},
        {QByteArray("a\0b\0", 4), QStringLiteral("a\0b\0"), true},
        // Latin-1 "café" between two valid names.
        {QByteArray("a.txt\0caf\xe9.txt\0z.txt", 20), QStringLiteral("a.txt\0caf\uFFFD.txt\0z.txt"), false},
        {"\xff\xfe/x", r + r + "/x", false},
        // A lone continuation byte, an overlong "/".
        {"a\x80z", "a" + r + "z", false},
        {"\xc0\xaf", r + r, false},
        // A leading byte-order mark is dropped by both.
        {"\xef\xbb\xbfx", "x", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(decodeUtf8Lossy(c.bytes), c.lossy) << c.bytes.toHex(' ').toStdString();
        const std::optional<QString> strict = decodeUtf8Strict(c.bytes);
        EXPECT_EQ(strict.has_value(), c.valid) << c.bytes.toHex(' ').toStdString();
        if (strict) {
            EXPECT_EQ(*strict, c.lossy) << c.bytes.toHex(' ').toStdString();
        }
    }
}

} // namespace
} // namespace qm
