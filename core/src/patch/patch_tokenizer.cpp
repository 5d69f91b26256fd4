/*
 * Splits the text of a git diff into tokens, one per successful call of next(). At the start of a
 * line, line_start() picks the kind from the first bytes; simple lines are finished there, while
 * "diff --", "index " and "@@ -" lines set state_, so that later calls read their remaining fields
 * from pos_ until LineStart is set again. match() and the read_ helpers move pos_ only on success,
 * which lets a handler try several literals in turn. failure() quotes the line around pos_, so
 * pos_ has to be in place before it is called.
 */
#include "patch/patch_tokenizer.h"

#include "parsing/parse_cursor.h"

#include <cstring>

namespace bt {

namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_hex(unsigned char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

} // namespace

size_t PatchTokenizer::line_end(size_t from) const
{
    // With a start beyond the end, the length handed to memchr below would wrap round.
    if (from >= text_.size())
        return text_.size();
    const void* nl = std::memchr(text_.data() + from, '\n', text_.size() - from);
    return nl ? size_t(static_cast<const char*>(nl) - text_.data()) : text_.size();
}

bool PatchTokenizer::match(std::string_view literal)
{
    // The length is compared first so that memcmp stays inside the text. The unsigned subtraction
    // relies on pos_ never exceeding text_.size().
    if (text_.size() - pos_ < literal.size() || std::memcmp(text_.data() + pos_, literal.data(), literal.size()) != 0)
        return false;
    pos_ += literal.size();
    return true;
}

bool PatchTokenizer::read_digits()
{
    const size_t start = pos_;
    while (pos_ < text_.size() && is_digit(static_cast<unsigned char>(text_[pos_])))
        ++pos_;
    return pos_ != start;
}

bool PatchTokenizer::read_hex()
{
    const size_t start = pos_;
    while (pos_ < text_.size() && is_hex(static_cast<unsigned char>(text_[pos_])))
        ++pos_;
    return pos_ != start;
}

// A lone newline counts as a line, but at the text's end the call fails, which is how callers
// notice input cut off in the middle of a line.
bool PatchTokenizer::read_line()
{
    if (pos_ >= text_.size())
        return false;
    const size_t nl = line_end(pos_);
    pos_ = nl < text_.size() ? nl + 1 : nl;
    return true;
}

// The closing quote of a C-quoted name whose text starts at `from`; npos when the line ends first.
size_t PatchTokenizer::closing_quote(size_t from) const
{
    for (size_t p = from; p < text_.size(); ++p) {
        const char c = text_[p];
        if (c == '"')
            return p;
        if (c == '\n')
            break;
        // The byte after a backslash is skipped, so an escaped quote does not end the name: in
        // x\"y" read from 0, the backslash at 1 hides the quote at 2 and the result is 4.
        if (c == '\\')
            ++p;
    }
    return std::string_view::npos;
}

PatchTokenizer::Step PatchTokenizer::emit(PatchToken& token, PatchTokenKind kind, size_t start, size_t end)
{
    token = PatchToken{kind, start, end};
    return Step::Token;
}

PatchTokenizer::Step PatchTokenizer::failure(const char* message)
{
    // The messages end in a newline so that the quoted line with its caret starts on a line of its
    // own.
    error_ = Error(message + ParseCursor(text_, pos_).error_context());
    return Step::Failed;
}

PatchTokenizer::Step PatchTokenizer::next(PatchToken& token)
{
    // Tested before the state, so the handlers can read text_[pos_] at once. Text that stops
    // exactly between two tokens of a header therefore gives End, not Failed.
    if (pos_ >= text_.size())
        return Step::End;
    switch (state_) {
    case State::LineStart:
        return line_start(token);
    case State::SrcPath:
        return src_path(token);
    case State::DstPath:
        return dst_path(token);
    case State::IndexDst: {
        if (!match(".."))
            return failure("read index sha separator:\n");
        const size_t start = pos_;
        if (!read_hex())
            return failure("read src object sha:\n");
        state_ = State::IndexMode;
        return emit(token, PatchTokenKind::DiffHeaderIndexDstObject, start, pos_);
    }
    case State::IndexMode:
        return index_mode(token);
    case State::OldStart:
    case State::OldLength: {
        const bool length = state_ == State::OldLength;
        const size_t start = pos_;
        if (!read_digits())
            return failure(length ? "read old length in hunk header:\n" : "read old start in hunk header:\n");
        // Saved now, because match(",") below moves pos_ past the comma, which is not part of the
        // number.
        const size_t end = pos_;
        // Lengths are optional. "@@ -12,3 +14 @@" gives old start 12, old length 3 and new start
        // 14, with no token for the new length. After a length no comma is tried, so a second one
        // fails at the " +" separator.
        state_ = !length && match(",") ? State::OldLength : State::NewStart;
        return emit(token, length ? PatchTokenKind::ChunkHeaderOldLength : PatchTokenKind::ChunkHeaderOldStart,
                    start, end);
    }
    case State::NewStart: {
        if (!match(" +"))
            return failure("read old-new separator in hunk header:\n");
        const size_t start = pos_;
        if (!read_digits())
            return failure("read new start in hunk header:\n");
        const size_t end = pos_;
        state_ = match(",") ? State::NewLength : State::HunkClose;
        return emit(token, PatchTokenKind::ChunkHeaderNewStart, start, end);
    }
    case State::NewLength: {
        const size_t start = pos_;
        if (!read_digits())
            return failure("read old length in hunk header:\n");
        state_ = State::HunkClose;
        return emit(token, PatchTokenKind::ChunkHeaderNewLength, start, pos_);
    }
    case State::HunkClose:
        return hunk_close(token);
    }
    return Step::End;
}

// The token keeps its newline, if there is one. With nothing left after the marker the step fails:
// "+" as the last byte of the text is an error, while "+\n" is an added empty line.
PatchTokenizer::Step PatchTokenizer::whole_line(PatchToken& token, PatchTokenKind kind, size_t start, const char* message)
{
    if (!read_line())
        return failure(message);
    return emit(token, kind, start, pos_);
}

// A header path runs to the end of its line, without the newline.
PatchTokenizer::Step PatchTokenizer::path_to_line_end(PatchToken& token, PatchTokenKind kind, const char* message)
{
    const size_t start = pos_;
    if (!read_line())
        return failure(message);
    // read_line() has moved past the newline; only a last line without one keeps its final byte.
    const size_t end = pos_ > start && text_[pos_ - 1] == '\n' ? pos_ - 1 : pos_;
    return emit(token, kind, start, end);
}

// Only the digits become the token and the rest of the line is dropped, so "similarity index 95%"
// gives 95. At least one byte, normally the newline, must follow the digits.
PatchTokenizer::Step PatchTokenizer::mode_line(PatchToken& token, PatchTokenKind kind, const char* message,
                                              const char* eolMessage)
{
    const size_t start = pos_;
    if (!read_digits())
        return failure(message);
    const size_t end = pos_;
    if (!read_line())
        return failure(eolMessage);
    return emit(token, kind, start, end);
}

// An unknown line, whole. An empty line is a token of its own so that it never hides the line
// after it (a "diff --" header after a log message, for one).
PatchTokenizer::Step PatchTokenizer::other(PatchToken& token, size_t lineStart)
{
    // Searches from the line's first byte, not from pos_, which line_start() has already moved on.
    // On an empty line pos_ is past the newline, and a search from there would swallow the next
    // line too.
    const size_t nl = line_end(lineStart);
    pos_ = nl < text_.size() ? nl + 1 : nl;
    return emit(token, PatchTokenKind::Other, lineStart, pos_);
}

PatchTokenizer::Step PatchTokenizer::line_start(PatchToken& token)
{
    const size_t start = pos_;
    // The first byte is consumed here, so the literals matched below lack their first letter. A
    // case whose literals all fail breaks out to other(), which takes the line from `start` again.
    // File header lines have no case of their own: "--- a/x" comes out as a DeletedLine holding
    // "-- a/x".
    const char first = text_[pos_++];
    switch (first) {
    case ' ':
        return whole_line(token, PatchTokenKind::ContextLine, pos_, "read context line:\n");
    case '+':
        return whole_line(token, PatchTokenKind::AddedLine, pos_, "read added line:\n");
    case '-':
        return whole_line(token, PatchTokenKind::DeletedLine, pos_, "read deleted line:\n");
    case '@':
        if (match("@ -")) {
            const size_t numbers = pos_;
            if (!read_line())
                return failure("read hunk header eol:\n");
            const size_t end = pos_;
            // The title token covers the whole header line, including its newline. Going back to
            // the first number lets the next calls read the same bytes field by field, so these
            // tokens overlap the title.
            pos_ = numbers;
            state_ = State::OldStart;
            return emit(token, PatchTokenKind::ChunkHeaderTitle, start, end);
        }
        break;
    case 'B':
        if (match("inary files "))
            return whole_line(token, PatchTokenKind::BinaryFilesDiffer, start, "read binary files differ line:\n");
        break;
    case '\\':
        if (pos_ < text_.size())
            ++pos_;
        return whole_line(token, PatchTokenKind::Pragma, pos_, "read pragma line:\n");
    case 'c':
        if (match("opy from "))
            return path_to_line_end(token, PatchTokenKind::DiffHeaderCopyFrom, "read copy-from path:\n");
        if (match("opy to "))
            return path_to_line_end(token, PatchTokenKind::DiffHeaderCopyTo, "read copy-to path:\n");
        break;
    case 'r':
        if (match("ename from "))
            return path_to_line_end(token, PatchTokenKind::DiffHeaderRenameFrom, "read rename-from path:\n");
        if (match("ename to "))
            return path_to_line_end(token, PatchTokenKind::DiffHeaderRenameTo, "read rename-to path:\n");
        break;
    case 'd':
        if (match("iff --")) {
            const size_t titleStart = pos_;
            const size_t blank = text_.find(' ', pos_);
            // The word after "diff --" must not be empty; for "diff --git a/x b/x" the token is
            // "git" and pos_ lands on the source prefix.
            if (blank == std::string_view::npos || blank == pos_)
                return failure("read diff type:\n");
            pos_ = blank + 1;
            state_ = State::SrcPath;
            return emit(token, PatchTokenKind::DiffHeaderTitle, titleStart, blank);
        }
        if (match("eleted file mode "))
            return mode_line(token, PatchTokenKind::DiffHeaderDeletedFileMode, "read deleted file mode:\n",
                            "read deleted file mode eol:\n");
        break;
    case 'n':
        if (match("ew file mode "))
            return mode_line(token, PatchTokenKind::DiffHeaderNewFileMode, "read new file mode:\n",
                            "read new file mode eol:\n");
        if (match("ew mode "))
            return mode_line(token, PatchTokenKind::DiffHeaderNewMode, "read new mode:\n", "read new mode eol:\n");
        break;
    case 'o':
        if (match("ld mode "))
            return mode_line(token, PatchTokenKind::DiffHeaderOldMode, "read old mode:\n", "read old mode eol:\n");
        break;
    case 's':
        if (match("imilarity index "))
            return mode_line(token, PatchTokenKind::DiffHeaderSimilarity, "read similarity index:\n",
                            "read similarity index eol:\n");
        break;
    case 'i':
        if (match("ndex ")) {
            const size_t hexStart = pos_;
            if (!read_hex())
                return failure("read src object sha:\n");
            // "index 1a2b..3c4d 100644" takes three calls: this one emits 1a2b, IndexDst checks
            // the dots and emits 3c4d, and IndexMode emits the mode.
            state_ = State::IndexDst;
            return emit(token, PatchTokenKind::DiffHeaderIndexSrcObject, hexStart, pos_);
        }
        break;
    default:
        break;
    }
    return other(token, start);
}

// The source path of "diff --git"; git C-quotes a name holding quotes, backslashes or control
// characters ("a/x\"y"), and then the prefix stands inside the quotes.
PatchTokenizer::Step PatchTokenizer::src_path(PatchToken& token)
{
    // next() guarantees pos_ < size, so pos_ + 1 is a valid argument for substr, which would throw
    // beyond the end.
    if (text_[pos_] == '"' && text_.substr(pos_ + 1, srcPrefix_.size()) == srcPrefix_) {
        const size_t start = pos_ + 1 + srcPrefix_.size();
        const size_t quote = closing_quote(start);
        if (quote == std::string_view::npos || quote + 1 >= text_.size() || text_[quote + 1] != ' ') {
            // Puts the caret where the name broke off: at the line's end when no quote closes it,
            // else right behind the closing quote.
            pos_ = quote == std::string_view::npos ? line_end(start) : quote + 1;
            return failure("find dst prefix:\n");
        }
        // Skips the closing quote and the space, leaving pos_ on the destination. The token holds
        // the name as written, with its escapes still in place.
        pos_ = quote + 2;
        state_ = State::DstPath;
        return emit(token, PatchTokenKind::DiffHeaderTitleSrcPath, start, quote);
    }
    if (!match(srcPrefix_))
        return failure("find src prefix:\n");
    const size_t start = pos_;
    // A path is never empty, so the search starts one byte in: with "a/b/x b/b/x" the path is
    // "b/x", and the range can never end before it starts.
    const size_t found = start < text_.size() ? text_.find(dstPrefix_, start + 1) : std::string_view::npos;
    if (found == std::string_view::npos)
        return failure("find dst prefix:\n");
    // Only the destination may be quoted: an unquoted name never holds a double quote.
    const bool quotedDst = found >= start + 2 && text_[found - 1] == '"' && text_[found - 2] == ' ';
    // With prefixes "a/" and "b/", `diff --git a/x b/x` has start 13 and found 15: the token is 13
    // to 14, without the space. In `diff --git a/x "b/y"` found is 16, so pos_ goes back to the
    // quote at 15, where dst_path() expects it, and the end is again 14.
    pos_ = quotedDst ? found - 1 : found;
    state_ = State::DstPath;
    return emit(token, PatchTokenKind::DiffHeaderTitleSrcPath, start, quotedDst ? found - 2 : found - 1);
}

PatchTokenizer::Step PatchTokenizer::dst_path(PatchToken& token)
{
    if (text_[pos_] == '"' && text_.substr(pos_ + 1, dstPrefix_.size()) == dstPrefix_) {
        const size_t start = pos_ + 1 + dstPrefix_.size();
        const size_t quote = closing_quote(start);
        // The closing quote must be followed directly by the newline, and an empty name is
        // refused.
        if (quote == std::string_view::npos || quote == start || quote + 1 >= text_.size() || text_[quote + 1] != '\n') {
            pos_ = quote == std::string_view::npos ? line_end(start) : quote + 1;
            return failure("find dst end:\n");
        }
        pos_ = quote + 2;
        state_ = State::LineStart;
        return emit(token, PatchTokenKind::DiffHeaderTitleDstPath, start, quote);
    }
    if (!match(dstPrefix_)) {
        pos_ = text_.size();
        return failure("skip dst prefix:\n");
    }
    const size_t start = pos_;
    const size_t nl = line_end(start);
    // Unlike the paths of copy and rename lines, this one must not be empty and needs a newline
    // after it.
    if (nl == start || nl >= text_.size())
        return failure("find dst end:\n");
    pos_ = nl + 1;
    state_ = State::LineStart;
    return emit(token, PatchTokenKind::DiffHeaderTitleDstPath, start, nl);
}

PatchTokenizer::Step PatchTokenizer::index_mode(PatchToken& token)
{
    // Set before the call of next() below, which therefore goes to line_start() and cannot come
    // back here, so the recursion stays one level deep.
    state_ = State::LineStart;
    if (text_[pos_] != ' ') {
        // The mode is optional. Without it there is nothing to emit, so the rest of the line is
        // skipped and the caller gets the first token of the following line, or End.
        read_line();
        return next(token);
    }
    ++pos_;
    return mode_line(token, PatchTokenKind::DiffHeaderIndexFileMode, "read new file mode:\n",
                    "read new file mode eol:\n");
}

// Reads what follows the numbers. Text after "@@ " becomes a context token without its newline; a
// header that ends at "@@" yields no token and goes straight on to the next line. Text that stops
// right after "@@" or "@@ " is a failure.
PatchTokenizer::Step PatchTokenizer::hunk_close(PatchToken& token)
{
    if (!match(" @@"))
        return failure("read hunk header closing @@:\n");
    state_ = State::LineStart;
    if (match(" ")) {
        if (pos_ >= text_.size())
            return failure("read hunk header context:\n");
        const size_t start = pos_;
        const size_t nl = line_end(start);
        pos_ = nl < text_.size() ? nl + 1 : nl;
        return emit(token, PatchTokenKind::ChunkHeaderContext, start, nl);
    }
    if (pos_ >= text_.size())
        return failure("read hunk header eol:\n");
    read_line();
    return next(token);
}

} // namespace bt
