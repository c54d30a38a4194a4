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

} // namespace qm
