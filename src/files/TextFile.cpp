#include "TextFile.h"

#include "AnsiCodec.h"
#include "TextForms.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace qz {

namespace {

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF", 3);
constexpr QByteArrayView kUtf16LEMark("\xFF\xFE", 2);
constexpr QByteArrayView kUtf16BEMark("\xFE\xFF", 2);

QByteArrayView markOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return kUtf8Mark;
    case TextEncoding::Utf16LE: return kUtf16LEMark;
    case TextEncoding::Utf16BE: return kUtf16BEMark;
    case TextEncoding::Ansi: break;
    }
    return {};
}

TextEncoding detectEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith(kUtf8Mark))
        return TextEncoding::Utf8;
    if (bytes.startsWith(kUtf16LEMark))
        return TextEncoding::Utf16LE;
    if (bytes.startsWith(kUtf16BEMark))
        return TextEncoding::Utf16BE;
    return TextEncoding::Ansi;
}

QStringConverter::Encoding unicodeEncoding(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LE: return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE: return QStringConverter::Utf16BE;
    default: return QStringConverter::Utf8;
    }
}

// The mark has been cut off already: a second one is content and stays. A
// cut-off last character becomes U+FFFD.
QString decodeUnicode(QByteArrayView body, TextEncoding encoding)
{
    QStringDecoder decoder(unicodeEncoding(encoding),
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(body);
}

} // namespace

TextFile::TextFile(QString path, TextEncoding newFileEncoding)
    : m_path(std::move(path)), m_newFileEncoding(newFileEncoding), m_encoding(newFileEncoding)
{
}

bool TextFile::exists() const
{
    return QFile::exists(m_path);
}

bool TextFile::load()
{
    m_text.clear();
    m_encoding = m_newFileEncoding;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    m_text = decode(bytes, &m_encoding);
    return true;
}

bool TextFile::save() const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = encode(m_text, m_encoding);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QStringList TextFile::lines() const
{
    return SplitLines(m_text);
}

void TextFile::setLines(const QStringList& lines)
{
    m_text.clear();
    for (const QString& line : lines) {
        m_text += line;
        m_text += QStringLiteral("\r\n");
    }
}

QString TextFile::decode(QByteArrayView bytes, TextEncoding* encoding)
{
    const TextEncoding found = detectEncoding(bytes);
    if (encoding)
        *encoding = found;
    const QByteArrayView body = bytes.sliced(markOf(found).size());
    if (found == TextEncoding::Ansi)
        return AnsiCodec::fromAnsi(body);
    return decodeUnicode(body, found);
}

QByteArray TextFile::encode(QStringView text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Ansi)
        return AnsiCodec::toAnsi(text);
    QStringEncoder encoder(unicodeEncoding(encoding), QStringEncoder::Flag::Stateless);
    return markOf(encoding).toByteArray() + QByteArray(encoder.encode(text));
}

} // namespace qz
