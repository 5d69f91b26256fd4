#pragma once

#include "utils/result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bt {

// A cursor over borrowed bytes. Every primitive either advances and returns true, or returns
// false and leaves the position where it was, so a reader can try alternatives in place.
class ParseCursor {
public:
    explicit ParseCursor(std::string_view input, size_t pos = 0) : input_(input), pos_(pos) {}

    std::string_view input() const { return input_; }
    size_t pos() const { return pos_; }
    void set_pos(size_t pos) { pos_ = pos < input_.size() ? pos : input_.size(); }
    bool at_end() const { return pos_ >= input_.size(); }
    std::string_view rest() const { return input_.substr(pos_); }
    unsigned char peek() const { return static_cast<unsigned char>(input_[pos_]); }

    bool consume_byte(unsigned char byte);
    bool consume(std::string_view literal);

    template <class Pred>
    bool take_while(Pred pred)
    {
        size_t p = pos_;
        while (p < input_.size() && pred(static_cast<unsigned char>(input_[p])))
            ++p;
        if (p == pos_)
            return false;
        pos_ = p;
        return true;
    }

    // Stops on the first byte matching `pred`, which is not consumed.
    template <class Pred>
    bool take_until(Pred pred)
    {
        for (size_t p = pos_; p < input_.size(); ++p) {
            if (pred(static_cast<unsigned char>(input_[p]))) {
                if (p == pos_)
                    return false;
                pos_ = p;
                return true;
            }
        }
        return false;
    }

    bool skip_line();
    bool skip_whitespace() { return take_while(is_whitespace); }
    bool take_digits() { return take_while(is_digit); }
    bool take_hex_digits() { return take_while(is_hex_digit); }

    // The current line with a caret under the position, for error messages (empty on an empty line).
    std::string error_context() const;

    // Mailmap fields: "Name <email>".
    Result<std::optional<std::string>> read_mailmap_name();
    Result<std::optional<std::string>> read_mailmap_email();

    static bool is_whitespace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
    static bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
    static bool is_hex_digit(unsigned char c)
    {
        return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    static bool is_space(unsigned char c) { return c == ' '; }

private:
    std::string_view input_;
    size_t pos_;
};

// Bytes quoted in a message: the text when valid UTF-8, else "[non-utf8]".
std::string display_text(std::string_view bytes);

} // namespace bt
