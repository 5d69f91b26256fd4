#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace krel {

// A message handed to git in a file of our private temporary folder rather than on the command
// line, where every process could read it. The file goes when the object does.
class MessageFile {
public:
    // The file holds the message in `form` when one is given; the fallback keeps it unchanged.
    explicit MessageFile(const QString& message, std::optional<QString::NormalizationForm> form = std::nullopt);
    ~MessageFile();
    MessageFile(const MessageFile&) = delete;
    MessageFile& operator=(const MessageFile&) = delete;

    // "--file=<path>", or "-m" and the message itself when the file could not be written.
    QStringList arguments() const;
    // Empty when the file could not be written.
    const QString& path() const { return path_; }
    // What the file holds now: another program may have written it.
    QString text() const;

private:
    QString message_;
    QString path_; // empty when not written
};

} // namespace krel
