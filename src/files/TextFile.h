#pragma once
// A whole text file as the settings and list files are kept: read with
// byte-order-mark detection (code page 936 when there is none), written back in
// the encoding it was read in, every write replacing the whole file atomically.
#include "TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace qz {

class TextFile {
public:
    // The most a read takes in: settings and list files are small, and a file beyond
    // this (or a link to a device) must not fill the memory.
    static constexpr qint64 kMaxReadBytes = 64 * 1024 * 1024;

    // `newFileEncoding` is used when the file is missing or unreadable.
    explicit TextFile(QString path, TextEncoding newFileEncoding = TextEncoding::Ansi);

    const QString& path() const { return path_; }
    bool exists() const;

    // Reads the whole file. On failure (missing, unreadable, not a regular file,
    // larger than kMaxReadBytes) the text is empty, the encoding is the new-file
    // encoding, and false is returned.
    bool load();
    // Writes the whole text in the current encoding: to a temporary file beside
    // the target that then replaces it, so a failed or interrupted write leaves the
    // old file whole. Every step is checked (write, flush, sync to disk, rename); on
    // any failure the old file stays as it was and no temporary file is left. The
    // folder must exist. False when the file was not replaced.
    bool save() const;

    const QString& text() const { return text_; }
    void setText(QString text) { text_ = std::move(text); }

    // The text split at CR LF, CR or LF, as SplitLines does.
    QStringList lines() const;
    // Every line followed by CR LF, the last one included; no lines, no bytes.
    void setLines(const QStringList& lines);

    TextEncoding encoding() const { return encoding_; }
    void setEncoding(TextEncoding encoding) { encoding_ = encoding; }

    // The file's bytes to text, and which encoding they were in.
    static QString decode(QByteArrayView bytes, TextEncoding* encoding);
    // Whether code page 936 holds every character of the text.
    static bool fitsAnsi(QStringView text);
    // Text to the file's bytes, with the encoding's mark.
    static QByteArray encode(QStringView text, TextEncoding encoding);

private:
    QString path_;
    TextEncoding newFileEncoding_;
    TextEncoding encoding_;
    QString text_;
};

}  // namespace qz
