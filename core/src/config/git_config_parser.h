#pragma once

#include "utils/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace bt {

struct GitConfigVariable {
    std::string name;
    std::string value;
    // False for a bare name without "=": git reads it as boolean true, while "name =" is false.
    bool hasValue = false;
};

struct GitConfigSection {
    std::string name;
    std::string subsection;
    std::vector<GitConfigVariable> variables;
};

// One git configuration file's sections in file order, values unquoted and unescaped, section
// and variable names in lower case as git gives them (subsections keep their case). Nothing is
// merged or interpreted; the first malformed construct fails with its line.
class GitConfigParser {
public:
    // Texts handed out through the C interface must be UTF-8 without NUL bytes; git itself takes
    // any bytes, and so does the repository's own reading (`anyBytes`).
    static Result<std::vector<GitConfigSection>> parse(std::string_view text, bool anyBytes = false);

private:
    GitConfigParser(std::string_view text, bool anyBytes) : text_(text), anyBytes_(anyBytes) {}

    Status parse_all();
    Status parse_section();
    Result<std::string> parse_subsection();
    Result<std::string> parse_value();

    Error failure(const char* message) const;
    bool at_end() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }
    void skip_blanks();
    void skip_line();
    void skip_gaps();
    std::string_view read_name(bool (*isNameByte)(unsigned char));

    std::string_view text_;
    bool anyBytes_;
    size_t pos_ = 0;
    std::vector<GitConfigSection> sections_;
};

} // namespace bt
