#include "InteractiveRebase/TodoList.h"

#include <algorithm>
#include <unordered_set>

namespace krel {

namespace {

using Command = InteractiveRebaseCommand;

bool folds(Command command) { return command == Command::squash || command == Command::fixup; }

// A fixup that takes its own commit's message ("fixup -C" of an "amend!" commit).
bool replacesMessage(const TodoListItem& item) { return item.command == Command::fixup && !item.fixupFlag.isEmpty(); }

// What git commits for an "amend!" commit: its message without the "amend! …" subject paragraph.
QString amendedMessage(const QString& message)
{
    if (!message.startsWith(QLatin1String("amend!")))
        return message;
    // "amend! A\n\nB" gives "B". Without a blank line the message is all subject, so nothing is
    // left of it; further newlines after the blank line are skipped as well.
    qsizetype end = message.indexOf(QLatin1String("\n\n"));
    if (end < 0)
        return {};
    while (end < message.size() && message.at(end) == u'\n')
        ++end;
    return message.mid(end);
}

} // namespace

TodoList::TodoList(std::vector<TodoListItem> oldestFirst, QStringList leadingLines)
    : leadingLines_(std::move(leadingLines))
{
    items_.reserve(oldestFirst.size());
    // The last entry in git's order becomes row 0: A, B, C turns into C, B, A.
    for (auto item = oldestFirst.rbegin(); item != oldestFirst.rend(); ++item)
        items_.push_back(std::make_shared<TodoListItem>(std::move(*item)));
    initial_.reserve(items_.size());
    // Rows are shared pointers and are edited in place, so the starting state is kept as separate
    // values; copying the pointers would make every later edit show up in both lists.
    for (const Item& item : items_)
        initial_.push_back(TodoListItem{.command = item->command,
                                        .sha = item->sha,
                                        .originalMessage = effectiveMessage(*item),
                                        .author = item->author,
                                        .authorDate = item->authorDate,
                                        .groupMessage = std::nullopt,
                                        .customMessage = std::nullopt,
                                        .squashType = SquashType::none});
}

// The optionals are tested for presence, not for text, so an empty custom message still wins over
// a group message. The result refers into the item and must not outlive it.
const QString& TodoList::effectiveMessage(const TodoListItem& item)
{
    if (item.customMessage)
        return *item.customMessage;
    if (item.groupMessage)
        return *item.groupMessage;
    return item.originalMessage;
}

QChar TodoList::letter(InteractiveRebaseCommand command)
{
    switch (command) {
    case Command::pick: return u'p';
    case Command::reword: return u'r';
    case Command::edit: return u'e';
    case Command::squash: return u's';
    case Command::fixup: return u'f';
    case Command::drop: return u'd';
    }
    return u'p';
}

int TodoList::indexOf(const Sha& sha) const
{
    const auto found = std::find_if(items_.begin(), items_.end(), [&sha](const Item& item) { return item->sha == sha; });
    return found == items_.end() ? -1 : int(found - items_.begin());
}

// One pass from newest to oldest. `group` holds the squash and fixup rows still waiting for an
// older row; the next row that is neither of these nor a drop becomes their target and empties it.
// Rows still waiting at the end get no target and no group message, which is the state
// hasUnfoldedRows reports.
void TodoList::regroup()
{
    std::vector<TodoListItem*> group;
    for (const Item& item : items_) {
        TodoListItem& row = *item;
        row.groupMessage.reset();
        if (folds(row.command)) {
            row.squashType = group.empty() ? SquashType::start : SquashType::middle;
            group.push_back(&row);
            continue;
        }
        // A dropped commit cannot take the group, so the group reaches past it: in fixup, drop,
        // pick the pick is the target. A drop with no group waiting falls through to the next
        // branch.
        if (row.command == Command::drop && !group.empty()) {
            row.squashType = SquashType::through;
            continue;
        }
        if (group.empty()) {
            // A reword without a text of its own can be left from a squash group that has since
            // been dissolved, so it goes back to pick.
            if (!row.customMessage && row.command == Command::reword)
                row.command = Command::pick;
            row.squashType = SquashType::none;
            continue;
        }
        row.squashType = SquashType::target;
        const bool squashes = std::any_of(group.begin(), group.end(),
                                          [](const TodoListItem* member) { return member->command == Command::squash; });
        const bool replaces = std::any_of(group.begin(), group.end(),
                                          [](const TodoListItem* member) { return replacesMessage(*member); });
        // What git would make of the group: the target's message, then from the oldest member up a
        // squash adds its message and a fixup -C puts its own in place of all before.
        QStringList messages{row.originalMessage};
        // `group` was filled newest first, so walking it backwards follows the order git applies.
        // Target "A", then a fixup -C of "amend! A\n\nB", then a newer squash "C" gives "B\n\nC".
        for (auto member = group.rbegin(); member != group.rend(); ++member) {
            if ((*member)->command == Command::squash)
                messages.append((*member)->originalMessage);
            else if (replacesMessage(**member))
                messages = QStringList{amendedMessage((*member)->originalMessage)};
        }
        if (squashes) {
            // An edit target keeps its command; git asks for the combined message when the squash
            // steps run after it.
            if (row.command == Command::pick)
                row.command = Command::reword;
        } else if (!row.customMessage && row.command != Command::edit) {
            // With only fixups left there is no combined message to ask for, so a reword set for
            // earlier squashes is undone unless the row has a custom text.
            row.command = Command::pick;
        }
        if (squashes || replaces)
            row.groupMessage = messages.join(QStringLiteral("\n\n"));
        group.clear();
    }
}

bool TodoList::hasChanges() const
{
    if (items_.size() != initial_.size())
        return true;
    // Rows are compared by position, so swapping two picks counts as a change through their ids.
    // Messages are not compared.
    for (size_t row = 0; row < items_.size(); ++row)
        if (letter(items_[row]->command) != letter(initial_[row].command) || items_[row]->sha != initial_[row].sha)
            return true;
    return false;
}

bool TodoList::hasUnfoldedRows() const
{
    // Starts at the oldest row and passes over drops; the first other row decides. A list that is
    // empty or holds only drops gives false.
    for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
        if (folds((*item)->command))
            return true;
        if ((*item)->command != Command::drop)
            return false;
    }
    return false;
}

std::vector<TodoList::Item> TodoList::takeRows(std::vector<int> rows, int& first)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<Item> taken;
    first = rows.empty() ? 0 : rows.front();
    // Erasing from the highest index down keeps the lower indexes valid, and inserting at the
    // front restores ascending order. `first` stays the smallest index asked for, even if that one
    // is out of range and skipped here.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (*row < 0 || *row >= size())
            continue;
        taken.insert(taken.begin(), items_[size_t(*row)]);
        items_.erase(items_.begin() + *row);
    }
    return taken;
}

std::vector<int> TodoList::insertAt(std::vector<Item> rows, int index)
{
    index = std::clamp(index, 0, size());
    std::vector<int> inserted;
    for (size_t offset = 0; offset < rows.size(); ++offset)
        inserted.push_back(index + int(offset));
    items_.insert(items_.begin() + index, rows.begin(), rows.end());
    return inserted;
}

std::vector<int> TodoList::moveTo(const std::vector<int>& rows, int by, bool down)
{
    int first = 0;
    // Rows with gaps between them come back as one block. Of five rows, moving 1 and 3 down by 1
    // leaves three and inserts at 2, so they end up at 2 and 3.
    std::vector<Item> taken = takeRows(rows, first);
    return insertAt(std::move(taken), down ? std::min(first + by, size()) : std::max(first - by, 0));
}

std::vector<int> TodoList::moveUp(const std::vector<int>& rows, int by) { return moveTo(rows, by, false); }

std::vector<int> TodoList::moveDown(const std::vector<int>& rows, int by) { return moveTo(rows, by, true); }

void TodoList::moveNextTo(int row, int target)
{
    const int distance = target - row;
    // Taking the row out shifts a target below it up by one, hence the step less: row 1 to target
    // 4 moves by 2 and lands at 3, with the target at 4 again. Upwards nothing shifts, so row 4 to
    // target 1 moves the full 3.
    if (distance >= 1)
        moveDown({row}, distance - 1);
    else if (distance < 0)
        moveUp({row}, -distance);
}

std::optional<std::vector<int>> TodoList::dropAbove(const std::vector<Sha>& shas, int row)
{
    if (row < 0 || items_.empty())
        return std::nullopt;
    const std::unordered_set<Sha> dragged(shas.begin(), shas.end());
    // A drop past the end is checked against the last row.
    const int target = std::min(row, size() - 1);
    if (dragged.contains(items_[size_t(target)]->sha))
        return std::nullopt;
    std::vector<int> rows;
    // Collected in list order, whatever the order of `shas`; ids that no row holds are ignored.
    for (int index = 0; index < size(); ++index)
        if (dragged.contains(items_[size_t(index)]->sha))
            rows.push_back(index);
    if (rows.empty())
        return std::nullopt;
    int first = 0;
    std::vector<Item> taken = takeRows(rows, first);
    const int count = int(taken.size());
    return insertAt(std::move(taken), first >= row ? row : row - count);
}

QString TodoList::todoText() const
{
    if (items_.empty())
        return QStringLiteral("noop\n");
    // Squash rows are written as fixups: the combined message reaches git through the group's
    // target. Only squashes folded into an edit step stay squashes, so that git asks for the
    // combined message when they run after the stop. A fixup -C lets git commit the amending
    // message itself; where the list shows another message for its group (squashes, a reworded
    // target), "-c" has git ask the helper for that one instead.
    std::vector<QChar> letters(items_.size());
    std::vector<QString> flags(items_.size());
    std::vector<size_t> group;
    // Letters and flags need a pass of their own, because a member's depend on its target, which
    // this walk meets later.
    for (size_t row = 0; row < items_.size(); ++row) {
        const TodoListItem& item = *items_[row];
        letters[row] = letter(item.command == Command::squash ? Command::fixup : item.command);
        if (folds(item.command)) {
            group.push_back(row);
        } else if (item.command != Command::drop) {
            const bool squashes = std::any_of(group.begin(), group.end(), [this](size_t member) {
                return items_[member]->command == Command::squash;
            });
            for (const size_t member : group) {
                if (item.command == Command::edit && items_[member]->command == Command::squash)
                    letters[member] = u's';
                if (replacesMessage(*items_[member]))
                    flags[member] = squashes || item.customMessage ? QStringLiteral("-c") : items_[member]->fixupFlag;
            }
            group.clear();
        }
    }
    QString text = leadingLines_.isEmpty() ? QString() : leadingLines_.join(u'\n') + u'\n';
    // Backwards through the rows, since git wants the oldest first. The decrement sits in the
    // condition because an unsigned index cannot go below zero.
    for (size_t row = items_.size(); row-- > 0;) {
        const TodoListItem& item = *items_[row];
        const QString& message = effectiveMessage(item);
        text += letters[row];
        if (!flags[row].isEmpty())
            text += u' ' + flags[row];
        // Only the subject fits on the line. For a message of one line indexOf gives -1, and
        // left(-1) returns the whole text.
        text += u' ' + item.sha.hexString() + u' ' + message.left(message.indexOf(u'\n')) + u'\n';
        // These lines belong to the commit above them and follow it wherever it was moved.
        for (const QString& line : item.followingLines)
            text += line + u'\n';
    }
    return text;
}

QJsonObject TodoList::messageArchive() const
{
    QJsonObject archive;
    std::vector<const TodoListItem*> pending;
    for (const Item& item : items_) {
        // Members wait for their target and are then stored with its message: squash "C" folded
        // into "A" puts "A\n\nC" under both ids. Drops get no entry and do not end a group.
        if (folds(item->command)) {
            pending.push_back(item.get());
            continue;
        }
        if (item->command == Command::drop)
            continue;
        const QString& message = effectiveMessage(*item);
        for (const TodoListItem* member : pending)
            archive.insert(member->sha.hexString(), message);
        archive.insert(item->sha.hexString(), message);
        pending.clear();
    }
    return archive;
}

} // namespace krel
