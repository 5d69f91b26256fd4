/*
 * Runs PCRE2 directly on QString's UTF-16 data. A compiled object owns its PCRE2 code until
 * destruction, while each search creates its own match context and result buffer and leaves the
 * object unchanged. The search moves left to right, restarting where the last match ended.
 */
#include "Git/Text/LimitedRegex.h"

#include "platform/Log.h"

// Must come before the include: it selects the 16-bit API, so text needs no conversion and PCRE2's
// offsets are QString positions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace krel {

struct LimitedRegex::Code {
    pcre2_code* code = nullptr;
};

namespace {

PCRE2_SPTR toPcre(const QString& text) { return reinterpret_cast<PCRE2_SPTR>(text.utf16()); }

} // namespace

std::shared_ptr<const LimitedRegex> LimitedRegex::compile(const QString& pattern)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    // A QString can hold unpaired surrogates; the second flag lets matching work around them
    // instead of failing with a UTF error.
    pcre2_code* code = pcre2_compile(toPcre(pattern), PCRE2_SIZE(pattern.size()),
                                     PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    if (!code)
        return nullptr;
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<LimitedRegex> regex(new LimitedRegex);
    regex->code_ = new Code{code};
    uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    regex->groupCount_ = int(groups);
    return regex;
}

LimitedRegex::~LimitedRegex()
{
    if (code_)
        pcre2_code_free(code_->code);
    delete code_;
}

QList<LimitedRegex::Match> LimitedRegex::matches(const QString& text, const CancelCheck& isCanceled) const
{
    QList<Match> found;
    std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(pcre2_match_context_create(nullptr),
                                                                                      &pcre2_match_context_free);
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(code_->code, nullptr), &pcre2_match_data_free);
    if (!context || !data)
        return found;
    // The limits apply to each pcre2_match call, not to the whole text; a long text with many
    // matches can use far more in total.
    pcre2_set_match_limit(context.get(), matchLimit);
    pcre2_set_depth_limit(context.get(), matchLimit);

    const auto length = PCRE2_SIZE(text.size());
    PCRE2_SIZE offset = 0;
    while (offset <= length) {
        if (isCanceled && isCanceled())
            break;
        // Passes the whole text with an offset rather than a substring, so that lookbehinds and
        // anchors still see what precedes the offset.
        const int rc = pcre2_match(code_->code, toPcre(text), length, offset, 0, data.get(), context.get());
        if (rc == PCRE2_ERROR_NOMATCH)
            break;
        if (rc < 0) {
            logWarning(QStringLiteral("Gave up matching an issue-tracker expression (error %1)").arg(rc));
            break;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        const PCRE2_SIZE start = ovector[0], end = ovector[1];
        if (end == start) {
            // Empty matches link nothing; step over one character.
            offset = end + ((end < length && text[qsizetype(end)].isHighSurrogate()) ? 2 : 1);
            continue;
        }
        Match match{qsizetype(start), qsizetype(end), {}};
        for (int group = 1; group <= groupCount_; ++group) {
            // rc is one more than the highest group that took part, so later groups must not be
            // read from the vector. For (a)|(b), matching "a" gives rc 2 and group 2 is none;
            // matching "b" gives rc 3 with group 1 unset.
            const PCRE2_SIZE gs = group < rc ? ovector[2 * group] : PCRE2_UNSET;
            if (gs == PCRE2_UNSET)
                match.groups.append(std::nullopt);
            else
                match.groups.append(text.mid(qsizetype(gs), qsizetype(ovector[2 * group + 1] - gs)));
        }
        found.append(std::move(match));
        offset = end;
    }
    return found;
}

} // namespace krel
