/*
 * Commits files of different makes and checks which Content subclass fileContent returns for each
 * at HEAD. The table in the test pairs a path with the expected kind, and kindOf turns the dynamic
 * type into a value that can be compared. Afterwards single files are loaded again to check the
 * data each subclass holds, and a path absent from the commit must give an error.
 */
#include "Git/Commands/Revision/Files/LoadFileContent.h"
#include "Git/Content/ImageContent.h"
#include "Git/Content/LfsContent.h"
#include "Git/Content/TextContent.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace filecontent {

enum class Kind { lfs, image, text, binary };

Kind kindOf(const Content& content)
{
    if (dynamic_cast<const LfsContent*>(&content))
        return Kind::lfs;
    if (dynamic_cast<const ImageContent*>(&content))
        return Kind::image;
    if (dynamic_cast<const TextContent*>(&content))
        return Kind::text;
    // The last possibility is asserted, not assumed: an unexpected subclass fails the test here
    // even though the function still returns binary.
    EXPECT_NE(dynamic_cast<const BinaryContent*>(&content), nullptr);
    return Kind::binary;
}

// Gives 2100 bytes of 'x' with NULs at every third position from at. The last NUL, at + (zeros -
// 1) * 3, must stay below 2100; withZeros(10, 2001) ends at 2028.
std::string withZeros(int zeros, int at = 0)
{
    std::string text(2100, 'x');
    for (int i = 0; i < zeros; ++i)
        text[at + i * 3] = '\0';
    return text;
}

} // namespace filecontent

using namespace filecontent;

TEST(FileContent, ClassifiesStoredFiles)
{
    TestRepo repo;
    const std::string pointer
        = "version https://git-lfs.github.com/spec/v1\noid sha256:" + std::string(64, 'c') + "\nsize 123456\n";
    // The length is passed explicitly because the bytes contain NULs, at which a plain C string
    // would end: 8 signature bytes, 4 length bytes and 4 for IHDR make 16.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // A lone 0xE9 followed by a newline is not valid UTF-8, which is why this file is expected to
    // be binary although it has no NUL.
    const std::string latin1 = "caf\xe9\n";
    repo.commit("files",
        { { "logo.png", pointer }, { "data.bin", pointer }, { "picture.png", png }, { "drawing.svg", "<svg/>\n" },
            { "five.txt", withZeros(5) }, { "six.txt", withZeros(6) }, { "late.txt", withZeros(10, 2001) },
            { "latin1.txt", latin1 }, { "utf8.txt", "grüße\n" } });
    const auto module = moduleOf(repo);
    const Sha head = shaOf(repo, "HEAD");

    struct Case {
        QString path;
        Kind kind;
    } cases[] = {
        { "logo.png", Kind::lfs },
        { "data.bin", Kind::lfs },
        { "picture.png", Kind::image },
        { "drawing.svg", Kind::image },
        { "five.txt", Kind::text },
        { "six.txt", Kind::binary },
        { "late.txt", Kind::text },
        { "latin1.txt", Kind::binary },
        { "utf8.txt", Kind::text },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto content = git::revisions::fileContent(*module, head, c.path);
        ASSERT_TRUE(content.ok()) << content.error().description().toStdString();
        EXPECT_EQ(kindOf(*content.value()), c.kind);
        EXPECT_EQ(content.value()->path(), c.path);
        EXPECT_TRUE(content.value()->isTracked());
    }

    const auto lfs = std::dynamic_pointer_cast<const LfsContent>(git::revisions::fileContent(*module, head, "logo.png").value());
    EXPECT_EQ(lfs->size(), 123456);
    // Both pointers have the same text, so the answer can come from the path alone: .png is an
    // image, .bin is not.
    EXPECT_TRUE(lfs->isImage());
    EXPECT_EQ(lfs->lfsPointer().sha256String, QString(64, u'c'));
    EXPECT_FALSE(
        std::dynamic_pointer_cast<const LfsContent>(git::revisions::fileContent(*module, head, "data.bin").value())->isImage());
    EXPECT_EQ(
        std::dynamic_pointer_cast<const ImageContent>(git::revisions::fileContent(*module, head, "picture.png").value())->data(),
        QByteArray(png.data(), png.size()));
    EXPECT_EQ(
        std::dynamic_pointer_cast<const TextContent>(git::revisions::fileContent(*module, head, "utf8.txt").value())->string(),
        "grüße\n");
    EXPECT_EQ(
        std::dynamic_pointer_cast<const BinaryContent>(git::revisions::fileContent(*module, head, "latin1.txt").value())->size(),
        qint64(latin1.size()));

    const auto missing = git::revisions::fileContent(*module, head, "missing.txt");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, krel::ResultError::Kind::gitUnknownError);
}
