/*
 * Packs a dragged row into mime data as its number and hex id with a space between, and reads that
 * form back.
 */
#include "RevisionList/RevisionRowDrag.h"

#include <QMimeData>

namespace krel {

namespace {

const QString mimeType = QStringLiteral("application/x-krel-revision-row");

} // namespace

QMimeData* RevisionRowDrag::mimeData(int64_t row, const Sha& sha)
{
    // It has no parent, so the caller must see to its ownership.
    auto* data = new QMimeData;
    data->setData(mimeType, QByteArray::number(qlonglong(row)) + ' ' + sha.hexString().toLatin1());
    return data;
}

std::optional<RevisionRowDrag::Payload> RevisionRowDrag::read(const QMimeData* data)
{
    if (!data || !data->hasFormat(mimeType))
        return std::nullopt;
    const QList<QByteArray> parts = data->data(mimeType).split(' ');
    if (parts.size() != 2)
        return std::nullopt;
    bool ok = false;
    const qlonglong row = parts[0].toLongLong(&ok);
    const auto sha = Sha::fromString(QByteArrayView(parts[1]));
    // A negative row or an unreadable id rejects the whole payload.
    if (!ok || row < 0 || !sha)
        return std::nullopt;
    return Payload{row, *sha};
}

} // namespace krel
