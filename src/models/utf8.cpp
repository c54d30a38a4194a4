/*
 * Decodes UTF-8 strictly or with replacement, and reads whole files. readUtf8File chains the byte
 * read and the strict decode, so its nullopt does not tell which failed.
 */
#include "models/utf8.h"

#include <QtCore/QFile>
#include <QtCore/QStringDecoder>

namespace qm {

std::optional<QString> decodeUtf8Strict(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of input awaiting more bytes.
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

std::optional<QByteArray> readFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll has no error result of its own, so this separates a failed read from an empty file,
    // which yields empty bytes.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> readUtf8File(const QString &path)
{
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return decodeUtf8Strict(*bytes);
}

} // namespace qm
