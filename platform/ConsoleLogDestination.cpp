/*
 * Writes each log entry as one UTF-8 line to a stdio stream, which it does not close.
 */
#include "platform/ConsoleLogDestination.h"

namespace krel {

ConsoleLogDestination::ConsoleLogDestination(std::FILE* stream)
    : stream_(stream)
{
}

QString ConsoleLogDestination::formatLine(const QString& prefix, const QString& message)
{
    return prefix + QStringLiteral("> ") + message;
}

void ConsoleLogDestination::write(LogLevel, const QString& prefix, const QString&, const QString&, int,
                                  const QString& message)
{
    // The newline joins the text before the single fwrite, so lines from several threads do not
    // interleave.
    const QByteArray bytes = (formatLine(prefix, message) + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream_);
    std::fflush(stream_);
}

} // namespace krel
