/*
 * Sorts a core result code into a failure kind and, for codes without a case of their own, fetches
 * the core's message, logs it and shapes it for display.
 */
#include "Extensions/Bt/BtFailure.h"

#include "platform/Log.h"

#include <QByteArray>

BtFailure BtFailure::read(BtResult result)
{
    // Not found and canceled return at once, so they leave no log line and carry no text.
    switch (result.rawValue) {
    case BT_NOT_FOUND:
        return {Kind::notFound, {}};
    case BT_CANCELED:
        return {Kind::canceled, {}};
    case BT_OK:
        return {Kind::unknown, {}};
    default:
        break;
    }
    QByteArray buffer(12, '\0');
    int64_t rc = bt_get_last_error(reinterpret_cast<uint8_t*>(buffer.data()), uint64_t(buffer.size()));
    // A negative answer carries the needed size as its bitwise complement: -41 gives ~(-41) = 40,
    // so the second try uses a 40-byte buffer.
    if (rc < 0) {
        buffer = QByteArray(qsizetype(~rc), '\0');
        rc = bt_get_last_error(reinterpret_cast<uint8_t*>(buffer.data()), uint64_t(buffer.size()));
        if (rc < 0)
            return {Kind::generic, QStringLiteral("Cannot read last bt error message")};
    }
    // The length stops at the first zero byte or at the buffer's end, so the unused tail is
    // dropped and a missing terminator does no harm.
    const QString message = QString::fromUtf8(buffer.constData(), qstrnlen(buffer.constData(), buffer.size()));
    logError("Bt error: " + message);
    // One line per level of the core's error chain, outermost first.
    const QString lines = message.split(QStringLiteral(": ")).join(u'\n');
    return {Kind::generic, "Unexpected error:\n" + lines + "\n\nPlease contact Krel support"};
}
