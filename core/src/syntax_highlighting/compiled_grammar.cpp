/*
 * Turns a grammar's keyword and range tables into Aho-Corasick automata and hands out one shared
 * set per Grammar object; a failed build stays inside its stored Result until a highlight pass
 * checks it.
 */
#include "syntax_highlighting/compiled_grammar.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace bt {

namespace {

// With leftmost-longest matching, "#ifdef" is found as a whole rather than as the "#if" it begins
// with.
constexpr AhoCorasick::Options kOptions{AhoCorasick::MatchKind::LeftmostLongest, false};

// Fills kinds in step with texts, so the pattern index of a match also finds its token kind.
Result<AhoCorasick> keyword_automaton(const Grammar& grammar, std::vector<SyntaxTokenKind>& kinds)
{
    std::vector<std::string_view> texts;
    for (const KeywordGroup& group : grammar.keywords) {
        for (std::string_view text : group.texts) {
            texts.push_back(text);
            kinds.push_back(group.kind);
        }
    }
    return AhoCorasick::build(texts, kOptions);
}

Result<AhoCorasick> open_automaton(const Grammar& grammar)
{
    std::vector<std::string_view> opens;
    for (const RangeRule& rule : grammar.ranges)
        opens.push_back(rule.open);
    return AhoCorasick::build(opens, kOptions);
}

std::vector<Result<AhoCorasick>> close_automata(const Grammar& grammar)
{
    std::vector<Result<AhoCorasick>> closes;
    for (const RangeRule& rule : grammar.ranges)
        closes.push_back(AhoCorasick::build({rule.close, "\n"}, kOptions));
    return closes;
}

} // namespace

// Member order matters: keywordKinds is declared before keywords, so it is already constructed
// when keyword_automaton appends to it.
CompiledGrammar::CompiledGrammar(const Grammar& grammar)
    : grammar(grammar), keywords(keyword_automaton(grammar, keywordKinds)), opens(open_automaton(grammar)),
      closes(close_automata(grammar))
{
}

const CompiledGrammar& CompiledGrammar::of(const Grammar& grammar)
{
    static std::mutex mutex;
    static std::unordered_map<const Grammar*, std::unique_ptr<CompiledGrammar>> cache;
    // Held during the build too, so two threads cannot compile the same grammar twice.
    std::lock_guard lock(mutex);
    // The key is the address, so an equal copy of a grammar would get an entry of its own.
    auto& slot = cache[&grammar];
    if (!slot)
        slot.reset(new CompiledGrammar(grammar));
    return *slot;
}

} // namespace bt
