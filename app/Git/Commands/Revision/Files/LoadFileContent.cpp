/*
 * Loads a file at a revision and sorts it into LFS pointer, image, text or binary content, in that
 * order. The pointer test comes first because a pointer stored under an image path holds text, not
 * image data. Binary content keeps only the size.
 */
#include "Git/Commands/Revision/Files/LoadFileContent.h"

#include "Git/Commands/Revision/Files/BlobBytes.h"
#include "Git/Content/ImageContent.h"
#include "Git/Content/LfsContent.h"
#include "Git/Content/TextContent.h"
#include "Git/Patch/LfsPointer.h"
#include "Git/Text/PathHelpers.h"

#include <QUtf8StringView>

#include <algorithm>

namespace krel::git::revisions {

namespace {

constexpr qsizetype binaryProbeLength = 2000;
constexpr qsizetype maxZeroBytesInText = 5;

std::optional<QString> utf8(const QByteArray& data)
{
    // fromUtf8 would silently put replacement characters in place of invalid bytes, so validity is
    // tested first.
    if (!QUtf8StringView(data.constData(), data.size()).isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(data);
}

} // namespace

GitResult<ContentPtr> fileContent(const GitModule& gitModule, const Sha& sha, const QString& path)
{
    const auto bytes = git::revisions::blobBytes(gitModule, git::revisions::BlobAtRevision { sha.hexString(), path });
    if (!bytes.ok())
        return bytes.error();
    const QByteArray data = bytes.value().value_or(QByteArray());
    // The cheap test only admits candidates; if the full parse fails, the data goes on to the
    // image and text checks.
    if (mayBeLfsPointer(data))
        if (auto pointer = LfsPointer::parse(QString::fromUtf8(data)))
            return ContentPtr(std::make_shared<LfsContent>(path, true, std::move(*pointer), isImagePath(path)));
    if (isImagePath(path))
        return ContentPtr(std::make_shared<ImageContent>(path, true, data));
    if (auto text = textFromBlobData(data))
        return ContentPtr(std::make_shared<TextContent>(path, true, std::move(*text)));
    return ContentPtr(std::make_shared<BinaryContent>(path, true, data.size()));
}

std::optional<QString> textFromBlobData(const QByteArray& data)
{
    // Zero bytes are valid UTF-8, so they are counted separately: five in the first 2000 bytes
    // still pass as text, six do not. The minimum keeps the view inside shorter data, and an empty
    // file counts as text.
    const auto probe = QByteArrayView(data).first(std::min(data.size(), binaryProbeLength));
    if (std::count(probe.begin(), probe.end(), '\0') > maxZeroBytesInText)
        return std::nullopt;
    return utf8(data);
}

bool mayBeLfsPointer(const QByteArray& data)
{
    // Sizes from 121 to 1023 bytes go on, so a large blob is turned away before it is decoded.
    if (data.size() < 121 || data.size() > 1023)
        return false;
    const auto text = utf8(data);
    return text && LfsPointer::isPointerText(*text);
}

} // namespace krel::git::revisions
