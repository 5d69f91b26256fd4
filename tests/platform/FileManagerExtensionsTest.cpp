/*
 * Checks where the application keeps its support files and a few small queries on files and
 * folders. The support folder follows XDG_DATA_HOME, which the first two tests point at temporary
 * places: one where the folder can be made and one where it cannot.
 */
#include "platform/FileManagerExtensions.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>


using namespace krel;

TEST(FileManagerExtensions, SupportFolderIsCreatedUnderXdgDataHome)
{
    krel::test::TempDir dir;
    const QString data = QString::fromStdString(dir.file("data"));
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const auto url = FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::Session);
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, data + "/com.Vastrimond.Krel/session.json");
    EXPECT_TRUE(QFileInfo(data + "/com.Vastrimond.Krel").isDir());
    // Asking for the location creates the folder but not the file, so a caller still has to expect
    // that the file is missing.
    EXPECT_FALSE(QFile::exists(*url));
    // The folder exists by now; a second call has to accept that and give the same path.
    EXPECT_EQ(FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::Session), url);
    EXPECT_EQ(FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::RepositoriesToml),
              data + "/com.Vastrimond.Krel/repositories.toml");
}

TEST(FileManagerExtensions, UncreatableSupportFolderLogsEveryCall)
{
    krel::test::TempDir dir;
    // A file where the data folder should be: no folder can be made below it.
    const std::string blocker = dir.file("blocker");
    // Opening for writing creates the file, and the temporary QFile closes it at the end of this
    // statement.
    QFile(QString::fromStdString(blocker)).open(QIODevice::WriteOnly);
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(blocker));
    krel::test::LogCapture log;
    EXPECT_FALSE(FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::Accounts));
    EXPECT_FALSE(FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::Accounts));
    const QStringList errors = log.messages(LogLevel::Error);
    // Two calls, two errors: the failure is neither remembered nor logged just once.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith("createDirectory failed: ")) << errors[0].toStdString();
}

TEST(FileManagerExtensions, SizesDatesAndNearestDirectory)
{
    krel::test::TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    QDir().mkpath(root + "/project");
    QFile empty(root + "/project/empty");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    // An empty file has a size of 0, while a missing one has no size at all; the two must not be
    // confused.
    EXPECT_EQ(FileManagerExtensions::fileSize(root + "/project/empty"), 0);
    EXPECT_FALSE(FileManagerExtensions::fileSize(root + "/missing"));
    EXPECT_TRUE(FileManagerExtensions::modificationDate(root + "/project/empty"));
    EXPECT_FALSE(FileManagerExtensions::modificationDate(root + "/missing"));

    // None of a, b and c exists, so the search climbs from c to b to a and stops at project.
    EXPECT_EQ(FileManagerExtensions::nearestExistingDirectory(root + "/project/a/b/c/file"), root + "/project");
    // The search starts at the parent even when the path itself is an existing folder. Passing
    // project gives root, not project.
    EXPECT_EQ(FileManagerExtensions::nearestExistingDirectory(root + "/project"), root);
    // The root folder has no parent to climb to, so it is its own answer.
    EXPECT_EQ(FileManagerExtensions::nearestExistingDirectory("/"), "/");
}
