#include "base/utf8.h"

#include <QtCore/QStringDecoder>

namespace qm {

std::optional<QString> decodeUtf8Strict(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString decodeUtf8Lossy(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

qsizetype utf8PrefixEndingAtLine(QByteArrayView bytes)
{
    const qsizetype lineFeed = bytes.lastIndexOf('\n');
    if (lineFeed >= 0)
        return lineFeed + 1;
    // Step back over continuation bytes to the lead byte of the last character, and
    // drop that character when it lacks some of its bytes.
    qsizetype lead = bytes.size();
    while (lead > 0 && (uchar(bytes[lead - 1]) & 0xC0) == 0x80 && bytes.size() - lead < 3)
        --lead;
    if (lead == 0)
        return 0;
    const uchar first = uchar(bytes[lead - 1]);
    const qsizetype needed = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    const qsizetype present = bytes.size() - lead + 1;
    return present >= needed ? bytes.size() : lead - 1;
}

} // namespace qm
