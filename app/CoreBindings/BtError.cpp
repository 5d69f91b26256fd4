/*
 * Turns a core result code into an application error. Some codes map to a kind on their own; the
 * rest need the core's message, which lastMessage fetches, with a second try when its first buffer
 * is too small. That message is logged whole and shown to the user with one cause per line.
 */
#include "CoreBindings/BtError.h"

#include "platform/Log.h"

#include <QByteArray>

namespace krel {

using krel::ResultError;

std::optional<QString> BtError::lastMessage()
{
    QByteArray buffer(12, '\0');
    int64_t rc = bt_get_last_error(reinterpret_cast<uint8_t*>(buffer.data()), uint64_t(buffer.size()));
    // A negative count is the bitwise complement of the size needed: -41 asks for ~(-41) = 40
    // bytes.
    if (rc < 0) {
        buffer = QByteArray(qsizetype(~rc), '\0');
        rc = bt_get_last_error(reinterpret_cast<uint8_t*>(buffer.data()), uint64_t(buffer.size()));
        if (rc < 0)
            return std::nullopt;
    }
    // The length stops at the first NUL, so unused zero bytes at the end do not enter the text.
    return QString::fromUtf8(buffer.constData(), qstrnlen(buffer.constData(), buffer.size()));
}

ResultError BtError::toResult(BtResult result)
{
    switch (result.rawValue) {
    case BT_NOT_FOUND:
        return ResultError(ResultError::Kind::notFound);
    case BT_CANCELED:
        return ResultError(ResultError::Kind::canceled);
    case BT_OK:
        return ResultError(ResultError::Kind::unknown);
    default:
        break;
    }
    const auto read = lastMessage();
    if (!read)
        return ResultError(ResultError::Kind::generic, QStringLiteral("Cannot read last bt error message"));
    const QString& message = *read;
    logError("Bt error: " + message);
    // One line per level of the core's error chain, outermost first.
    const QString lines = message.split(QStringLiteral(": ")).join(u'\n');
    return ResultError(ResultError::Kind::generic, "Unexpected error:\n" + lines + "\n\nPlease contact Krel support");
}

} // namespace krel
