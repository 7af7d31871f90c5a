#include "TextFile.h"

#include "AnsiCodec.h"
#include "TextForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qz {

namespace {

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF", 3);
constexpr QByteArrayView kUtf16LEMark("\xFF\xFE", 2);
constexpr QByteArrayView kUtf16BEMark("\xFE\xFF", 2);

QByteArrayView markOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return kUtf8Mark;
    case TextEncoding::Utf16LE:
        return kUtf16LEMark;
    case TextEncoding::Utf16BE:
        return kUtf16BEMark;
    case TextEncoding::Ansi:
        break;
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
    case TextEncoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE:
        return QStringConverter::Utf16BE;
    default:
        return QStringConverter::Utf8;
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

bool syncToDisk(int handle)
{
#if defined(Q_OS_WIN)
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

// So that the rename itself survives a crash; the file has been replaced already,
// so a failure here changes nothing the caller could act on.
void syncFolderOf(const QString& path)
{
#if !defined(Q_OS_WIN)
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
#else
    Q_UNUSED(path);
#endif
}

}  // namespace

TextFile::TextFile(QString path, TextEncoding newFileEncoding)
    : path_(std::move(path)), newFileEncoding_(newFileEncoding), encoding_(newFileEncoding)
{
}

bool TextFile::exists() const
{
    return QFile::exists(path_);
}

bool TextFile::load()
{
    text_.clear();
    encoding_ = newFileEncoding_;
    // Only regular files: a link to a device or a pipe would be read without end.
    const QFileInfo info(path_);
    if (!info.isFile() || info.size() > kMaxReadBytes)
        return false;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file may have grown since it was looked at.
    const QByteArray bytes = file.read(kMaxReadBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxReadBytes)
        return false;
    text_ = decode(bytes, &encoding_);
    return true;
}

bool TextFile::save() const
{
    // A link to a device or a folder is never replaced by a file.
    const QFileInfo target(path_);
    if (target.exists() && !target.isFile())
        return false;
    QSaveFile file(path_);
    // Unbuffered, so that a full disk shows at write(): a write that fails only when
    // the buffer is flushed inside commit() does not stop the rename there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = encode(text_, encoding_);
    if (file.write(bytes) != bytes.size() || !file.flush() || !syncToDisk(file.handle())) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    syncFolderOf(path_);
    return true;
}

QStringList TextFile::lines() const
{
    return SplitLines(text_);
}

void TextFile::setLines(const QStringList& lines)
{
    text_.clear();
    for (const QString& line : lines) {
        text_ += line;
        text_ += QStringLiteral("\r\n");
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

bool TextFile::fitsAnsi(QStringView text)
{
    return AnsiCodec::fromAnsi(AnsiCodec::toAnsi(text)) == text;
}

QByteArray TextFile::encode(QStringView text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Ansi)
        return AnsiCodec::toAnsi(text);
    QStringEncoder encoder(unicodeEncoding(encoding), QStringEncoder::Flag::Stateless);
    return markOf(encoding).toByteArray() + QByteArray(encoder.encode(text));
}

}  // namespace qz
