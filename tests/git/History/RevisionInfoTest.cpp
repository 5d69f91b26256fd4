#include "Git/History/RevisionInfo.h"
#include "Git/Text/CommitFields.h"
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
    const git::CommitFields fields(RevisionInfo::placeholders());
    const auto records =
        fields.records(QString::fromStdString(repo.git({"log", "-1", fields.prettyArgument().toStdString()})));
    ASSERT_TRUE(records && records->size() == 1);
    const auto info = RevisionInfo::parse(records->front());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sha.hexString().toStdString(), repo.revParse("HEAD"));
    EXPECT_EQ(info->author.name.toStdString(), repo.git({"log", "-1", "--pretty=format:%aN"}));
    EXPECT_EQ(info->author.email.toStdString(), repo.git({"log", "-1", "--pretty=format:%aE"}));
    EXPECT_EQ(std::to_string(info->authorDate.toSecsSinceEpoch()), repo.git({"log", "-1", "--pretty=format:%at"}));
    EXPECT_EQ(info->message, "subject\n\nbody line one\nbody line two");
}

TEST(RevisionInfo, RecordsThatDoNotFit)
{
    const QString id = "0123456789abcdef0123456789abcdef01234567";
    struct Case {
        QStringList fields;
        std::optional<qint64> seconds;
        QString log;
    };
    const Case cases[] = {
        {{id, "n", "e", "-5", ""}, -5, ""},
        {{id, "n", "e", "+12", "a\n\n"}, 12, ""},
        {{id, "n", "e", "12a", "m"}, {}, "Cannot parse date in '12a'"},
        {{id, "n", "e", " 12", "m"}, {}, "Cannot parse date in ' 12'"},
        {{id, "n", "e", "", "m"}, {}, "Cannot parse date in ''"},
        {{id.toUpper(), "n", "e", "1", "m"}, {}, "Cannot parse sha in '" + id.toUpper() + "'"},
        {{id, "n", "e", "1"}, {}, "Cannot parse revision info in '" + id + " n e 1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.join(u'|').toStdString());
        LogCapture log(krel::LogLevel::Error);
        const auto info = RevisionInfo::parse(c.fields);
        ASSERT_EQ(info.has_value(), c.seconds.has_value());
        if (info) {
            EXPECT_EQ(info->authorDate.toSecsSinceEpoch(), *c.seconds);
            EXPECT_EQ(info->message, c.fields[4].trimmed());
            EXPECT_TRUE(log.messages().isEmpty());
        } else {
            EXPECT_EQ(log.messages(), QStringList{c.log});
        }
    }
}
