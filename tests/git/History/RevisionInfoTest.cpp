#include "Git/History/RevisionInfo.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

using namespace krel;

using krel::test::LogCapture;
using krel::test::TestRepo;

TEST(RevisionInfo, ParsesGitsFormattedLog)
{
    TestRepo repo;
    repo.commit("subject\n\nbody line one\nbody line two");
    const std::string record =
        repo.git({"log", "-1", "--pretty=format:%H#!_%aN#!_%aE#!_%at#!_%B"});
    const auto info = RevisionInfo::parse(QString::fromStdString(record));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sha.hexString().toStdString(), repo.revParse("HEAD"));
    EXPECT_EQ(info->author.name.toStdString(), repo.git({"log", "-1", "--pretty=format:%aN"}));
    EXPECT_EQ(info->author.email.toStdString(), repo.git({"log", "-1", "--pretty=format:%aE"}));
    EXPECT_EQ(std::to_string(info->authorDate.toSecsSinceEpoch()), repo.git({"log", "-1", "--pretty=format:%at"}));
    EXPECT_EQ(info->message, "subject\n\nbody line one\nbody line two\n");
}

// A message may hold the separator: all of it is kept, as git prints it.
TEST(RevisionInfo, MessageHoldingTheSeparatorIsKeptWhole)
{
    TestRepo repo;
    repo.commit("subject #!_ kept\n\nbody #!_#!_ too");
    const std::string record = repo.git({"log", "-1", "--pretty=format:%H#!_%aN#!_%aE#!_%at#!_%B"});
    const auto info = RevisionInfo::parse(QString::fromStdString(record));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->message.toStdString(), repo.git({"log", "-1", "--pretty=format:%B"}));
}

TEST(RevisionInfo, RecordsThatDoNotFit)
{
    const QString id = "0123456789abcdef0123456789abcdef01234567";
    struct Case {
        QString record;
        std::optional<qint64> seconds;
        QString message;
        QString log;
    };
    const Case cases[] = {
        {id + "#!_n#!_e#!_-5#!_", -5, "", ""},
        {id + "#!_n#!_e#!_+12#!_a#!_b", 12, "a#!_b", ""},
        {id + "#!_n#!_e#!_12a#!_m", {}, {}, "Cannot parse date in line '"},
        {id + "#!_n#!_e#!_ 12#!_m", {}, {}, "Cannot parse date in line '"},
        {id + "#!_n#!_e#!_#!_m", {}, {}, "Cannot parse date in line '"},
        {id.toUpper() + "#!_n#!_e#!_1#!_m", {}, {}, "Cannot parse sha in line '"},
        {id + "#!_n#!_e#!_1", {}, {}, "Cannot parse revision info in '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        LogCapture log(krel::LogLevel::Error);
        const auto info = RevisionInfo::parse(c.record);
        ASSERT_EQ(info.has_value(), c.seconds.has_value());
        if (info) {
            EXPECT_EQ(info->authorDate.toSecsSinceEpoch(), *c.seconds);
            EXPECT_EQ(info->message, c.message);
            EXPECT_TRUE(log.messages().isEmpty());
        } else {
            EXPECT_EQ(log.messages(), QStringList{c.log + c.record + "'"});
        }
    }
}
