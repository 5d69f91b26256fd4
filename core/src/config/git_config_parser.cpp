/*
 * Turns the text of a git config file into an ordered list of sections in one forward pass. All
 * methods share one read position over a borrowed view of the text: parse_all looks for section
 * headers, parse_section reads a header and its variables, and parse_subsection and parse_value
 * undo quoting and escapes. The name and value readers stop at the first byte they do not take,
 * and their caller decides from there. The first error ends the parse, and no sections are
 * returned.
 */
#include "config/git_config_parser.h"

#include "parsing/parse_cursor.h"
#include "utils/text.h"

namespace bt {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
// The unsigned parameter puts bytes from 0x80 up outside all three ranges, whether plain char is
// signed or not. The locale plays no part.
bool is_alnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool is_section_name_byte(unsigned char c) { return is_alnum(c) || c == '-' || c == '.'; }
bool is_variable_name_byte(unsigned char c) { return is_alnum(c) || c == '-'; }

// Section and variable names are case-insensitive; like git, hand them out in lower case.
std::string folded(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// Texts are handed out NUL-terminated, so an embedded NUL could not survive.
Status check_text(std::string_view text)
{
    if (auto err = validate_utf8(text))
        return Error(err->message());
    // NUL is a valid UTF-8 byte, so UTF-8 validity alone does not rule it out.
    if (text.find('\0') != std::string_view::npos)
        return Error("NUL byte in git config text");
    return success();
}

} // namespace

Result<std::vector<GitConfigSection>> GitConfigParser::parse(std::string_view text, bool anyBytes)
{
    // A UTF-8 byte order mark is dropped here, since parse_all would reject its first byte as a
    // bad section start.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    GitConfigParser parser(text, anyBytes);
    BT_TRY(parser.parse_all());
    // sections_ is a member, so without the move the whole list would be copied.
    return std::move(parser.sections_);
}

// The context is taken at pos_, so call this while the position still stands at the trouble spot.
Error GitConfigParser::failure(const char* message) const
{
    return Error(message + ParseCursor(text_, pos_).error_context());
}

void GitConfigParser::skip_blanks()
{
    while (!at_end() && is_blank(peek()))
        ++pos_;
}

// Ends just past the next newline, or at the end of the text. When pos_ is already on a newline,
// only that byte is skipped.
void GitConfigParser::skip_line()
{
    const size_t nl = text_.find('\n', pos_);
    pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
}

// Line ends, blanks and whole comment lines between a header or variable and the next one.
void GitConfigParser::skip_gaps()
{
    while (!at_end()) {
        const char c = peek();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            ++pos_;
        else if (c == '#' || c == ';')
            skip_line();
        else
            break;
    }
}

// An empty result means the byte at pos_ cannot start a name, which parse_section uses as its stop
// sign. The view points into text_.
std::string_view GitConfigParser::read_name(bool (*isNameByte)(unsigned char))
{
    const size_t start = pos_;
    while (!at_end() && isNameByte(static_cast<unsigned char>(peek())))
        ++pos_;
    return text_.substr(start, pos_ - start);
}

// Each pass either returns or takes at least one byte, so the loop ends.
Status GitConfigParser::parse_all()
{
    for (;;) {
        skip_blanks();
        if (at_end())
            return success();
        const char c = peek();
        if (c == '\n' || c == '\r' || c == '#' || c == ';') {
            skip_line();
        } else if (c == '[') {
            ++pos_;
            BT_TRY(parse_section());
        } else {
            return failure("find section start:\n");
        }
    }
}

// A "[" without a section name leaves the position at that byte for the top level to judge.
Status GitConfigParser::parse_section()
{
    skip_blanks();
    GitConfigSection section;
    // Dots count as part of the name: [branch.Main] gives "branch.main" and no subsection, while
    // [branch "Main"] keeps "Main" as the subsection.
    section.name = folded(read_name(is_section_name_byte));
    if (section.name.empty())
        return success();
    skip_blanks();
    if (!at_end() && peek() == '"') {
        ++pos_;
        BT_TRY_ASSIGN(section.subsection, parse_subsection());
        skip_blanks();
    }
    if (at_end() || peek() != ']')
        return failure("find section end:\n");
    // A variable may follow on the header's own line, as git reads it.
    ++pos_;
    skip_gaps();

    for (;;) {
        skip_blanks();
        if (at_end())
            break;
        const std::string_view name = read_name(is_variable_name_byte);
        // A byte that cannot start a variable, such as the next "[", ends the section. parse_all
        // then accepts or rejects it.
        if (name.empty())
            break;
        GitConfigVariable variable{folded(name), {}};
        skip_blanks();
        if (!at_end() && peek() == '=') {
            ++pos_;
            variable.hasValue = true;
            BT_TRY_ASSIGN(variable.value, parse_value());
        }
        // parse_value stops on the newline, not past it, so this step is what reaches the next
        // line.
        skip_line();
        section.variables.push_back(std::move(variable));
        skip_gaps();
    }
    // A header with no variables still yields a section.
    sections_.push_back(std::move(section));
    return success();
}

// Starts after the opening quote and ends after the closing one. A backslash only makes the next
// byte literal, so \n gives a plain "n" here, unlike in a value.
Result<std::string> GitConfigParser::parse_subsection()
{
    std::string out;
    for (;;) {
        if (at_end())
            return failure("Unterminated subsection in file:\n");
        char c = peek();
        if (c == '\n')
            return failure("Unterminated subsection in line:\n");
        ++pos_;
        if (c == '"')
            break;
        if (c == '\\') {
            if (at_end())
                return failure("Unterminated subsection in file:\n");
            c = text_[pos_++];
        }
        out += c;
    }
    if (!anyBytes_)
        BT_TRY(check_text(out));
    return out;
}

Result<std::string> GitConfigParser::parse_value()
{
    skip_blanks();
    std::string out;
    bool quoted = false;
    if (!at_end() && peek() == '"') {
        ++pos_;
        quoted = true;
    }
    // Blanks outside quotes are counted and written only once more text follows, which drops
    // trailing ones and the CR of a CRLF line end. For "a  b   # c", two spaces are written before
    // "b" and the last three are never added, giving "a  b".
    size_t pendingBlanks = 0;
    while (!at_end()) {
        const char c = peek();
        if (quoted) {
            if (c == '\n')
                return failure("newline within quote is not allowed:\n");
            if (c == '"') {
                ++pos_;
                quoted = false;
                continue;
            }
        } else {
            if (c == '\n')
                break;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++pendingBlanks;
                ++pos_;
                continue;
            }
            if (c == '#' || c == ';') {
                // The comment runs to the newline, which ends the value.
                const size_t nl = text_.find('\n', pos_);
                pos_ = nl == std::string_view::npos ? text_.size() : nl;
                break;
            }
            out.append(pendingBlanks, ' ');
            pendingBlanks = 0;
            if (c == '"') {
                ++pos_;
                continue;
            }
        }
        ++pos_;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the very last byte of the text has nothing to escape and is kept as it
        // is.
        if (at_end()) {
            out += '\\';
            break;
        }
        switch (peek()) {
        case '"':
        case '\\':
            out += peek();
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        // An escaped newline adds nothing and the value goes on with the next line.
        case '\n':
            break;
        default:
            return failure("unknown escape sequence:\n");
        }
        ++pos_;
    }
    // Only the end of the text can lead here with the quote open, as a bare newline inside it has
    // already failed.
    if (quoted)
        return failure("unclosed quote:\n");
    if (!anyBytes_)
        BT_TRY(check_text(out));
    return out;
}

} // namespace bt
