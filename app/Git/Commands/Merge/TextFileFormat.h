#pragma once

#include <QByteArray>
#include <QString>

namespace krel {

// How an existing text file is written: its byte-order mark or single-byte encoding, and
// its line ending, so that text rewritten into it differs only where the text does.
class TextFileFormat {
public:
    enum class Encoding { utf8, utf8Bom, utf16Le, utf16Be, latin1 };

    static TextFileFormat of(const QByteArray& content);
    QByteArray encode(const QString& text) const;

    Encoding encoding = Encoding::utf8;
    bool crlf = false;
};

} // namespace krel
