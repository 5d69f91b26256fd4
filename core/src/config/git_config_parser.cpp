#include "config/git_config_parser.h"

#include "parsing/parse_cursor.h"
#include "utils/text.h"

namespace bt {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isSectionNameByte(unsigned char c) { return isAlnum(c) || c == '-' || c == '.'; }
bool isVariableNameByte(unsigned char c) { return isAlnum(c) || c == '-'; }

// Texts are handed out NUL-terminated, so an embedded NUL could not survive.
Status checkText(std::string_view text)
{
    if (auto err = validateUtf8(text))
        return Error(err->message());
    if (text.find('\0') != std::string_view::npos)
        return Error("NUL byte in git config text");
    return success();
}

} // namespace

Result<std::vector<GitConfigSection>> GitConfigParser::parse(std::string_view text, bool anyBytes)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    GitConfigParser parser(text, anyBytes);
    BT_TRY(parser.parseAll());
    return std::move(parser.sections_);
}

Error GitConfigParser::failure(const char* message) const
{
    return Error(message + ParseCursor(text_, pos_).error_context());
}

void GitConfigParser::skipBlanks()
{
    while (!atEnd() && isBlank(peek()))
        ++pos_;
}

void GitConfigParser::skipLine()
{
    const size_t nl = text_.find('\n', pos_);
    pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
}

// Line ends, blanks and whole comment lines between a header or variable and the next one.
void GitConfigParser::skipGaps()
{
    while (!atEnd()) {
        const char c = peek();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            ++pos_;
        else if (c == '#' || c == ';')
            skipLine();
        else
            break;
    }
}

std::string_view GitConfigParser::readName(bool (*isNameByte)(unsigned char))
{
    const size_t start = pos_;
    while (!atEnd() && isNameByte(static_cast<unsigned char>(peek())))
        ++pos_;
    return text_.substr(start, pos_ - start);
}

Status GitConfigParser::parseAll()
{
    for (;;) {
        skipBlanks();
        if (atEnd())
            return success();
        const char c = peek();
        if (c == '\n' || c == '\r' || c == '#' || c == ';') {
            skipLine();
        } else if (c == '[') {
            ++pos_;
            BT_TRY(parseSection());
        } else {
            return failure("find section start:\n");
        }
    }
}

// A "[" without a section name leaves the position at that byte for the top level to judge.
Status GitConfigParser::parseSection()
{
    skipBlanks();
    GitConfigSection section;
    section.name = std::string(readName(isSectionNameByte));
    if (section.name.empty())
        return success();
    skipBlanks();
    if (!atEnd() && peek() == '"') {
        ++pos_;
        BT_TRY_ASSIGN(section.subsection, parseSubsection());
        skipBlanks();
    }
    if (atEnd() || peek() != ']')
        return failure("find section end:\n");
    skipLine();
    skipGaps();

    for (;;) {
        skipBlanks();
        if (atEnd())
            break;
        const std::string_view name = readName(isVariableNameByte);
        if (name.empty())
            break;
        GitConfigVariable variable{std::string(name), {}};
        skipBlanks();
        if (!atEnd() && peek() == '=') {
            ++pos_;
            BT_TRY_ASSIGN(variable.value, parseValue());
        }
        skipLine();
        section.variables.push_back(std::move(variable));
        skipGaps();
    }
    sections_.push_back(std::move(section));
    return success();
}

Result<std::string> GitConfigParser::parseSubsection()
{
    std::string out;
    for (;;) {
        if (atEnd())
            return failure("Unterminated subsection in file:\n");
        char c = peek();
        if (c == '\n')
            return failure("Unterminated subsection in line:\n");
        ++pos_;
        if (c == '"')
            break;
        if (c == '\\') {
            if (atEnd())
                return failure("Unterminated subsection in file:\n");
            c = text_[pos_++];
        }
        out += c;
    }
    if (!anyBytes_)
        BT_TRY(checkText(out));
    return out;
}

Result<std::string> GitConfigParser::parseValue()
{
    skipBlanks();
    std::string out;
    bool quoted = false;
    if (!atEnd() && peek() == '"') {
        ++pos_;
        quoted = true;
    }
    size_t pendingBlanks = 0;
    while (!atEnd()) {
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
        if (atEnd()) {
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
        case '\n':
            break;
        default:
            return failure("unknown escape sequence:\n");
        }
        ++pos_;
    }
    if (quoted)
        return failure("unclosed quote:\n");
    if (!anyBytes_)
        BT_TRY(checkText(out));
    return out;
}

} // namespace bt
