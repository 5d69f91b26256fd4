/*
 * Moves a position forward through a text for the object and mailmap parsers. The consuming
 * methods leave the position alone when they do not match, so a caller can try one form after
 * another. After a failure, error_context shows the line where the position stands.
 */
#include "parsing/parse_cursor.h"

#include "utils/text.h"

namespace bt {

bool ParseCursor::consume_byte(unsigned char byte)
{
    if (at_end() || peek() != byte)
        return false;
    ++pos_;
    return true;
}

bool ParseCursor::consume(std::string_view literal)
{
    // The position never passes the end of the input, so the subtraction cannot wrap.
    if (input_.size() - pos_ < literal.size() || input_.compare(pos_, literal.size(), literal) != 0)
        return false;
    pos_ += literal.size();
    return true;
}

bool ParseCursor::skip_line()
{
    if (at_end())
        return false;
    const size_t nl = input_.find('\n', pos_);
    pos_ = nl == std::string_view::npos ? input_.size() : nl + 1;
    return true;
}

std::string ParseCursor::error_context() const
{
    size_t start = 0;
    if (pos_ > 0) {
        // Searching from the byte before the position keeps a newline at the position itself from
        // counting as the line's start. In "ab\ncd" at position 4, the line starts at 3 and the
        // caret gets one space before it.
        const size_t nl = input_.rfind('\n', pos_ - 1);
        start = nl == std::string_view::npos ? 0 : nl + 1;
    }
    size_t end = input_.find('\n', pos_);
    if (end == std::string_view::npos)
        end = input_.size();
    // Nothing is shown for an empty line or just after a final newline.
    if (start >= end)
        return {};
    const std::string_view line = input_.substr(start, end - start);
    if (!is_utf8(line))
        return "[non-utf8]";
    std::string out(line);
    out += '\n';
    out.append(pos_ - start, ' ');
    out += '^';
    return out;
}

Result<std::optional<std::string>> ParseCursor::read_mailmap_name()
{
    if (at_end())
        return std::optional<std::string>();
    size_t end = input_.find_first_of("\n<", pos_);
    if (end == std::string_view::npos)
        end = input_.size();
    const std::string_view bytes = input_.substr(pos_, end - pos_);
    // Stops on the "<" or newline without taking it, so read_mailmap_email can follow directly. A
    // blank name is also passed over, though the answer is none.
    pos_ = end;
    if (auto err = validate_utf8(bytes))
        return Error(err->message());
    const std::string_view trimmed = trim_trailing_unicode_whitespace(bytes);
    if (trimmed.empty())
        return std::optional<std::string>();
    return std::optional<std::string>(std::string(trimmed));
}

Result<std::optional<std::string>> ParseCursor::read_mailmap_email()
{
    if (at_end() || peek() != '<')
        return std::optional<std::string>();
    ++pos_;
    if (at_end())
        return std::optional<std::string>();
    size_t end = input_.find('>', pos_);
    const bool closed = end != std::string_view::npos;
    // Without a closing ">" the address runs to the end of the input.
    if (!closed)
        end = input_.size();
    const std::string_view bytes = input_.substr(pos_, end - pos_);
    if (auto err = validate_utf8(bytes))
        return Error(err->message());
    // The position moves only once the bytes are known to be valid, so after an error it still
    // stands just behind the "<".
    pos_ = closed ? end + 1 : end;
    return std::optional<std::string>(std::string(bytes));
}

std::string display_text(std::string_view bytes)
{
    return is_utf8(bytes) ? std::string(bytes) : std::string("[non-utf8]");
}

} // namespace bt
