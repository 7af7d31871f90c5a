#include "AnsiCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qz {

QByteArray AnsiCodec::toAnsi(QStringView text)
{
    // Converters carry state and are not thread-safe: one per call.
    QStringEncoder encoder(kCodePageName, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    // A high surrogate at the very end is swallowed by the stateless encoder
    // instead of being substituted like one in the middle.
    if (!text.isEmpty() && text.back().isHighSurrogate())
        bytes.append(kLostCharacter);
    return bytes;
}

QString AnsiCodec::fromAnsi(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodePageName);
    QString text = decoder.decode(bytes);
    // A lead byte at the end stays pending in the decoder; a plain ASCII byte
    // flushes it as U+FFFD, and that byte itself is dropped again.
    const QString tail = decoder.decode(QByteArrayView("\n", 1));
    text += QStringView(tail).chopped(1);
    return text;
}

}  // namespace qz
