#include "InteractiveRebase/TodoList.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace krel::test {
namespace {

using Command = InteractiveRebaseCommand;

// Pads n with zeros to 40 decimal digits, so 3 becomes thirty-nine zeros and a 3. Decimal digits
// are valid hex, so fromString() has a value to dereference; a negative n would bring in a minus
// sign.
Sha todoSha(int n) { return *Sha::fromString(QStringLiteral("%1").arg(n, 40, 10, QChar(u'0'))); }

// Rows newest first, named by letter; row i holds commit n - i.
TodoList todoListOf(const QString& commands, const QStringList& messages = {})
{
    // The list is constructed oldest first, so the string is walked from its end: "ssp" gives the
    // pick commit 1, then the squashes commits 2 and 3.
    std::vector<TodoListItem> oldestFirst;
    // qsizetype is signed, so i can reach -1 and end the loop; an unsigned index would wrap round
    // at zero.
    for (qsizetype i = commands.size() - 1; i >= 0; --i) {
        const char letter = commands.at(i).toLatin1();
        const Command command = letter == 's'   ? Command::squash
                                : letter == 'f' ? Command::fixup
                                : letter == 'd' ? Command::drop
                                : letter == 'e' ? Command::edit
                                : letter == 'r' ? Command::reword
                                                : Command::pick;
        // A row without a given message gets subject "m" plus its row index, counted from the
        // newest, and a body, so that text taken from the subject differs from the whole message.
        oldestFirst.push_back(TodoListItem{.command = command,
                                           .sha = todoSha(int(commands.size() - i)),
                                           .originalMessage = messages.value(i, QStringLiteral("m%1\n\nbody").arg(i))});
    }
    TodoList list(std::move(oldestFirst));
    list.regroup();
    return list;
}

// Writes one hex digit per row from the top down, so five picks read "54321". Commits above 9
// would not be told apart, since their hashes hold decimal digits: 10 would read as 0.
QString order(const TodoList& list)
{
    QString rows;
    for (const auto& item : list.items())
        rows += QString::number(item->sha.s4 % 16, 16);
    return rows;
}

TEST(TodoListTest, SquashGroupsBecomeOneRewordCarryingTheCombinedMessage)
{
    // Table order: squash S2, squash S1, pick T.
    const TodoList list = todoListOf(QStringLiteral("ssp"), {"S2", "S1", "T"});
    EXPECT_EQ(list.at(0)->squashType, SquashType::start);
    EXPECT_EQ(list.at(1)->squashType, SquashType::middle);
    EXPECT_EQ(list.at(2)->squashType, SquashType::target);
    // The pick turned into a reword because its commit now has to take the message of the whole
    // group.
    EXPECT_EQ(list.at(2)->command, Command::reword);
    // The messages are joined oldest first, the reverse of the rows.
    const QString group = QStringLiteral("T\n\nS1\n\nS2");
    // The squashes are written as fixups: the reworded target already carries the combined text,
    // and git drops a fixup's own message.
    EXPECT_EQ(list.todoText(), "r " + todoSha(1).hexString() + " T\nf " + todoSha(2).hexString() + " S1\nf " +
                                   todoSha(3).hexString() + " S2\n");
    const QJsonObject archive = list.messageArchive();
    // Each commit of the group is a key to the same combined text, not just the target.
    EXPECT_EQ(archive.size(), 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(archive.value(todoSha(n).hexString()).toString(), group);
}

TEST(TodoListTest, GroupsAndLinesOfEveryShape)
{
    struct Case {
        const char* commands; // newest first
        const char* letters;  // file order
        const char* types;    // newest first: n none, s start, m middle, t through, T target
        int archived;
        // True where a squash or fixup finds no commit below to fold into: in "ps" the squash is
        // the oldest row, and in "pfd" there is just a drop under the fixup.
        bool unfolded;
    };
    // In "sdp" the drop lies between the squash and its target: it is marked as passed through,
    // keeps its own line and is not archived, so two messages remain. In "fp" the target stays a
    // pick, and in "se" it stays an edit.
    const Case cases[] = {
        {"fp", "pf", "sT", 2, false},
        {"sdp", "rdf", "stT", 2, false},
        {"ps", "fp", "ns", 1, true},
        {"dddd", "dddd", "nnnn", 0, false},
        {"se", "es", "sT", 2, false},
        {"pfd", "dfp", "nst", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        const TodoList list = todoListOf(QString::fromLatin1(c.commands));
        QString letters, types;
        // The text ends with a newline; without skipping empty parts the last piece would be empty
        // and at(0) out of range.
        for (const QString& line : list.todoText().split(u'\n', Qt::SkipEmptyParts))
            letters += line.at(0);
        // The enum value is used as an index into the letters, so this breaks if SquashType's
        // values are put in another order.
        for (const auto& item : list.items())
            types += QStringLiteral("nsmtT").at(int(item->squashType));
        EXPECT_EQ(letters, QLatin1String(c.letters));
        EXPECT_EQ(types, QLatin1String(c.types));
        EXPECT_EQ(list.messageArchive().size(), c.archived);
        EXPECT_EQ(list.hasUnfoldedRows(), c.unfolded);
    }
    EXPECT_EQ(TodoList().todoText(), "noop\n");
}

TEST(TodoListTest, CustomMessagesWinAndUntouchedRewordsFallBackToPicks)
{
    TodoList list = todoListOf(QStringLiteral("spr"), {"S", "T", "R"});
    list.at(1)->customMessage = QStringLiteral("mine\n\nbody");
    list.regroup();
    // No message was typed for R, so there is nothing to reword.
    EXPECT_EQ(list.at(2)->command, Command::pick);
    EXPECT_EQ(list.messageArchive().value(todoSha(2).hexString()).toString(), "mine\n\nbody");
    EXPECT_TRUE(list.todoText().contains("r " + todoSha(2).hexString() + " mine\n"));
    // Dropping the squash leaves an untouched target a pick again; a reworded one stays.
    list.at(0)->command = Command::pick;
    list.regroup();
    EXPECT_EQ(list.at(1)->command, Command::reword);
}

TEST(TodoListTest, MovesAndDropsKeepEveryRow)
{
    struct Case {
        const char* name;
        std::function<std::optional<std::vector<int>>(TodoList&)> move;
        const char* order; // of "54321" as loaded
        // The row numbers the moved rows end up at; empty for a refused drop, and also for
        // moveNextTo, whose lambdas return an empty value themselves.
        std::optional<std::vector<int>> placed;
    };
    // Dragging 5 and 4 above row 3 takes them out and puts them before 2, giving 35421 with the
    // pair at rows 1 and 2. Moving rows 0 and 2 down by one ends with both side by side. Row 5 is
    // one past the last, so it means the end.
    const Case cases[] = {
        {"top up", [](TodoList& l) { return l.moveUp({0}, 1); }, "54321", std::vector<int>{0}},
        {"bottom down", [](TodoList& l) { return l.moveDown({4}, 1); }, "54321", std::vector<int>{4}},
        {"rows 0 and 2 down", [](TodoList& l) { return l.moveDown({0, 2}, 1); }, "45321", std::vector<int>{1, 2}},
        {"drag 0 and 1 above 3", [](TodoList& l) { return l.dropAbove({todoSha(5), todoSha(4)}, 3); }, "35421",
         std::vector<int>{1, 2}},
        {"drag 3 and 4 above 1", [](TodoList& l) { return l.dropAbove({todoSha(2), todoSha(1)}, 1); }, "52143",
         std::vector<int>{1, 2}},
        {"drop above a dragged row", [](TodoList& l) { return l.dropAbove({todoSha(5), todoSha(4)}, 1); }, "54321",
         std::nullopt},
        {"drag to the end", [](TodoList& l) { return l.dropAbove({todoSha(5)}, 5); }, "43215", std::vector<int>{4}},
        {"next to a lower row", [](TodoList& l) { l.moveNextTo(0, 3); return std::optional<std::vector<int>>(); }, "43521",
         std::nullopt},
        {"next to a higher row", [](TodoList& l) { l.moveNextTo(4, 1); return std::optional<std::vector<int>>(); }, "51432",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TodoList list = todoListOf(QStringLiteral("ppppp"));
        EXPECT_EQ(c.move(list), c.placed);
        EXPECT_EQ(order(list), QLatin1String(c.order));
    }
}

TEST(TodoListTest, ChangesAreCommandsOrOrderNotMessages)
{
    TodoList list = todoListOf(QStringLiteral("ppp"));
    list.at(0)->customMessage = QStringLiteral("new words");
    EXPECT_FALSE(list.hasChanges());
    list.at(2)->command = Command::drop;
    EXPECT_TRUE(list.hasChanges());
    // Takes the drop back, so that the last check rests on the order alone.
    list.at(2)->command = Command::pick;
    list.moveUp({1}, 1);
    EXPECT_TRUE(list.hasChanges());
}

} // namespace
} // namespace krel::test
