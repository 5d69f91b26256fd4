/*
 * Turns the target and dialog values of a command run into named variables and puts them into
 * texts, URLs, scripts and argument lists. variables() builds the list from the parameters;
 * expand() walks a text once, asks Matcher for a name at each '$' and lets a callback supply the
 * replacement. Plain texts receive the value itself. For a script, ShellContext first records the
 * quoting at every position, and expandScript() uses that record to choose between a reference to
 * a child variable and the value. Positions always refer to the text before expansion, so the scan
 * and the expansion must see the same string.
 */
#include "Git/CustomCommands/CustomCommandEnvironment.h"

#include "Git/Refs/RemoteBranch.h"
#include "Runs/Environment/GitRunSettings.h"

#include <QFileInfo>

#include <functional>
#include <map>

namespace krel {

namespace {

QString lastComponent(const QString& path)
{
    // Takes what follows the last slash: "/work/app" gives "app", while a path that ends in a
    // slash gives an empty name.
    return QFileInfo(path).fileName();
}

QString shortReferenceName(const Reference& reference)
{
    if (const auto* remote = dynamic_cast<const RemoteBranch*>(&reference))
        return remote->shortName();
    return reference.name();
}

bool isWordCharacter(QChar c)
{
    // Letters and digits of any script count, not just ASCII ones, so an accented letter after a
    // name without braces also prevents a match.
    return c.isLetterOrNumber() || c == u'_';
}

// Walks `text` and hands every variable it finds to `insert`; the rest is copied. Returns the
// position after the variable matched at `i`, or -1.
class Matcher {
public:
    // Keeps a reference to the list, and match() returns a pointer into it, so the vector must
    // outlive both and must not change meanwhile.
    explicit Matcher(const std::vector<CustomCommandEnvironment::Variable>& variables) : variables_(variables) {}

    const CustomCommandEnvironment::Variable* match(const QString& text, qsizetype i) const
    {
        const CustomCommandEnvironment::Variable* best = nullptr;
        for (const auto& variable : variables_) {
            const qsizetype length = variable.name.size();
            // Only a strictly longer name replaces the best so far, so of two equal names the
            // earlier one in the list wins.
            if ((best && length <= best->name.size()) || !QStringView(text).sliced(i).startsWith(variable.name))
                continue;
            // The closing brace already ends a braced name. One without braces must not be
            // followed by a word character: "$sh" would otherwise match the start of an unknown
            // "$sha" and turn it into "/bin/sha".
            const bool braced = variable.name.endsWith(u'}');
            if (!braced && i + length < text.size() && isWordCharacter(text.at(i + length)))
                continue;
            best = &variable;
        }
        return best;
    }

private:
    const std::vector<CustomCommandEnvironment::Variable>& variables_;
};

} // namespace

using Parameter = CustomCommandEnvironment::Parameter;

// The factories start from a default Parameter, whose kind is dummy, and set the kind together
// with the fields that variables() reads for it.
Parameter Parameter::submodule(QString path, bool flag)
{
    Parameter p;
    p.kind = Kind::submodule;
    p.text = std::move(path);
    p.submoduleFlag = flag;
    return p;
}

Parameter Parameter::revision(const Sha& sha)
{
    Parameter p;
    p.kind = Kind::revision;
    p.sha = sha;
    return p;
}

// The reference may be null; variables() then adds nothing for this position.
Parameter Parameter::ofReference(ReferencePtr reference)
{
    Parameter p;
    p.kind = Kind::reference;
    p.reference = std::move(reference);
    return p;
}

Parameter Parameter::repositoryFile(QString path, std::optional<Sha> sha)
{
    Parameter p;
    p.kind = Kind::repositoryFile;
    p.text = std::move(path);
    p.sha = sha;
    return p;
}

Parameter Parameter::path(QString path)
{
    Parameter p;
    p.kind = Kind::path;
    p.text = std::move(path);
    return p;
}

Parameter Parameter::ofText(QString text)
{
    Parameter p;
    p.kind = Kind::text;
    p.text = std::move(text);
    return p;
}

Parameter Parameter::optionalText(std::optional<QString> text)
{
    Parameter p;
    p.kind = Kind::optionalText;
    // Keeps "no value" apart from an empty one: variables() adds a variable for an empty text but
    // none for a missing one.
    p.hasValue = text.has_value();
    p.text = text.value_or(QString());
    return p;
}

CustomCommandEnvironment::CustomCommandEnvironment(GitModulePtr gitModule, std::vector<Parameter> parameters)
    : gitModule_(std::move(gitModule)), parameters_(std::move(parameters))
{
}

// Builds the list afresh on each call. The order matters for the names without a number, because
// the first parameter that claims one keeps it.
std::vector<CustomCommandEnvironment::Variable> CustomCommandEnvironment::variables() const
{
    std::vector<Variable> list;
    auto add = [&list](std::initializer_list<const char*> names, const QString& key, const QString& value,
                       AddressValue address = AddressValue::single) {
        for (const char* name : names) {
            const QString spelling = QString::fromLatin1(name);
            // A spelling that is already known is skipped, so a file parameter with a commit does
            // not override the "${sha}" of a reference at position 0.
            const bool known = std::any_of(list.begin(), list.end(), [&](const Variable& v) { return v.name == spelling; });
            if (!known)
                list.push_back({spelling, key, value, address});
        }
    };
    auto addNumbered = [&list](int n, const char* suffix, const QString& key, const QString& value,
                               AddressValue address) {
        // No duplicate check is needed, as the position is part of the name and a parameter adds
        // each suffix once. A text at position 1 becomes "$1{text}" with key "1_TEXT", which a
        // script sees as KREL_1_TEXT.
        const QString number = QString::number(n);
        list.push_back({'$' + number + QString::fromLatin1(suffix), number + '_' + key, value, address});
    };
    // Without a module the repository variables still exist with empty values, so their names
    // vanish from the text instead of staying in it.
    const QString repoPath = gitModule_ ? gitModule_->path() : QString();
    add({"${repo}", "${repo:path}", "$path"}, QStringLiteral("REPO_PATH"), repoPath);
    add({"${repo:name}", "$repository", "$reponame"}, QStringLiteral("REPO_NAME"), lastComponent(repoPath));
    for (size_t n = 0; n < parameters_.size(); ++n) {
        const Parameter& p = parameters_[n];
        switch (p.kind) {
        case Parameter::Kind::submodule:
            add({"${submodule}", "$name"}, QStringLiteral("SUBMODULE"), p.text);
            break;
        case Parameter::Kind::revision:
            // Dereferences the optional unchecked: a parameter of this kind must carry a commit,
            // as the revision() factory ensures.
            add({"${sha}", "$SHA"}, QStringLiteral("SHA"), p.sha->hexString());
            add({"${sha:abbr}", "$sha"}, QStringLiteral("SHA_ABBR"), p.sha->shortHexString());
            break;
        case Parameter::Kind::reference: {
            if (!p.reference)
                break;
            const Reference& ref = *p.reference;
            // Only a reference at position 0, the command's target, gets the names without a
            // number. One picked in a dialog is reachable by its number alone, for example
            // "$2{ref}", and the target answers to "$0{ref}" as well.
            if (n == 0) {
                add({"${sha}", "$SHA"}, QStringLiteral("SHA"), ref.sha().hexString());
                add({"${sha:abbr}", "$sha"}, QStringLiteral("SHA_ABBR"), ref.sha().shortHexString());
                add({"${ref}", "$name"}, QStringLiteral("REF"), ref.name());
                add({"${ref:short}", "$shortname"}, QStringLiteral("REF_SHORT"), shortReferenceName(ref));
                add({"${ref:full}", "$fullreference"}, QStringLiteral("REF_FULL"), ref.fullReference());
            }
            addNumbered(int(n), "{sha}", QStringLiteral("SHA"), ref.sha().hexString(), AddressValue::single);
            addNumbered(int(n), "{sha:abbr}", QStringLiteral("SHA_ABBR"), ref.sha().shortHexString(), AddressValue::single);
            addNumbered(int(n), "{ref}", QStringLiteral("REF"), ref.name(), AddressValue::single);
            addNumbered(int(n), "{ref:short}", QStringLiteral("REF_SHORT"), shortReferenceName(ref), AddressValue::single);
            addNumbered(int(n), "{ref:full}", QStringLiteral("REF_FULL"), ref.fullReference(), AddressValue::single);
            break;
        }
        case Parameter::Kind::repositoryFile:
            add({"${file}", "$filepath"}, QStringLiteral("FILE"), p.text, AddressValue::asWritten);
            add({"${file:name}", "$filename"}, QStringLiteral("FILE_NAME"), lastComponent(p.text), AddressValue::asWritten);
            // A file that was not listed for a commit defines no commit variables, so "$sha" stays
            // as written unless another parameter supplies it.
            if (p.sha) {
                add({"${sha}", "$SHA"}, QStringLiteral("SHA"), p.sha->hexString());
                add({"${sha:abbr}", "$sha"}, QStringLiteral("SHA_ABBR"), p.sha->shortHexString());
            }
            break;
        case Parameter::Kind::path:
            addNumbered(int(n), "{path}", QStringLiteral("PATH"), p.text, AddressValue::asWritten);
            addNumbered(int(n), "{path:name}", QStringLiteral("PATH_NAME"), lastComponent(p.text), AddressValue::asWritten);
            break;
        case Parameter::Kind::text:
            addNumbered(int(n), "{text}", QStringLiteral("TEXT"), p.text, AddressValue::asWritten);
            break;
        case Parameter::Kind::optionalText:
            if (p.hasValue) {
                addNumbered(int(n), "{value}", QStringLiteral("VALUE"), p.text, AddressValue::asWritten);
                // Marks the entry just appended. This relies on addNumbered() always appending,
                // which add() does not do for a known spelling.
                list.back().authored = true;
            }
            break;
        case Parameter::Kind::dummy:
            break;
        }
    }
    // These two do not depend on the parameters. They come last, so a parameter's spelling would
    // win over them.
    add({"${git}", "$git"}, QStringLiteral("GIT"), krel::GitRunSettings::current().gitInstance.executablePath());
    add({"$sh", "${sh}"}, QStringLiteral("SH"), QStringLiteral("/bin/sh"));
    return list;
}

namespace {

// Copies the text between variables and asks `insert` for each replacement, passing the position
// of the '$' in the unexpanded `text`. Callers use that position to look up the surroundings of
// the variable.
QString expand(const QString& text, const std::vector<CustomCommandEnvironment::Variable>& variables,
               const std::function<QString(const CustomCommandEnvironment::Variable&, qsizetype)>& insert)
{
    const Matcher matcher(variables);
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (qsizetype i = text.indexOf(u'$'); i >= 0; i = text.indexOf(u'$', i)) {
        const auto* variable = matcher.match(text, i);
        if (!variable) {
            // This '$' starts no known name. Stepping over it leaves it to be copied with the next
            // stretch of plain text.
            ++i;
            continue;
        }
        result += QStringView(text).sliced(copied, i - copied);
        result += insert(*variable, i);
        // Continues behind the name in the source text, not in the result, which is why a '$'
        // inside an inserted value is never expanded.
        i += variable->name.size();
        copied = i;
    }
    result += QStringView(text).sliced(copied);
    return result;
}

} // namespace

QString CustomCommandEnvironment::expandVariables(const QString& text, bool percentEncode) const
{
    // Returns early so that a text without variables does not cost building the list.
    if (!text.contains(u'$'))
        return text;
    return expand(text, variables(), [&text, percentEncode](const Variable& variable, qsizetype at) {
        // The encoder receives the unexpanded text and the position in it, because what must be
        // encoded depends on where in the address the value lands.
        return percentEncode ? encodedForAddress(variable.value, text, at, variable.address) : variable.value;
    });
}

namespace {

// Where a place of a bash script stands: which quotes are open, in each nested command
// substitution, or whether it lies in a here-document's body.
class ShellContext {
public:
    // A quoted here-document ("<<'EOF'") takes its body literally; an unquoted one expands it.
    enum class Quote { none, single, doubled, hereDocument, quotedHereDocument };

    struct Delimiter {
        QString word;
        bool stripTabs; // "<<-"
        bool quoted;
    };

    struct Scan {
        std::vector<Quote> quotes; // the quoting in force at every position
        std::vector<bool> arithmetic; // whether bash evaluates the position as arithmetic
        std::map<qsizetype, Delimiter> quotedBodyLines; // start of a quoted body's line: its delimiter
    };

    // Returns the finished record only; the parser's stacks live no longer than this call.
    // `script` must stay alive during it, as the context refers to it.
    static Scan scan(const QString& script)
    {
        ShellContext context(script);
        context.run();
        return {std::move(context.quotes_), std::move(context.arithmetic_), std::move(context.quotedBodyLines_)};
    }

    // Whether bash takes `line` for the end of a body that `delimiter` closes.
    static bool ends(QStringView line, const Delimiter& delimiter)
    {
        // With "<<-" all leading tabs are dropped before comparing, but leading spaces are not.
        // What remains must equal the word exactly, so "EOF " with a trailing space does not end
        // the body.
        while (delimiter.stripTabs && line.startsWith(u'\t'))
            line = line.sliced(1);
        return line == delimiter.word;
    }

private:
    // ')' or '`' ends a command substitution; ']' stands for the "))" of an arithmetic one.
    static constexpr QChar arithmeticCloser = u']';

    // Both records get one entry per character up front, so every position of the script is a
    // valid index even where the scan skips ahead.
    explicit ShellContext(const QString& script)
        : script_(script), quotes_(size_t(script.size()), Quote::none), arithmetic_(size_t(script.size()), false)
    {
    }

    // Past the end it yields a null character, which lets the look-ahead tests run at the last
    // character without a bounds check.
    QChar at(qsizetype i) const { return i < script_.size() ? script_.at(i) : QChar(); }

    // Tells whether a new word begins at `i`: in "a#b" the '#' is part of a word, in "a #b" it
    // begins a comment.
    bool startsWord(qsizetype i) const { return i == 0 || QStringView(u" \t\n;&|()<>").contains(script_.at(i - 1)); }

    // Records the quoting for characters the main loop steps over. `to` is exclusive and may lie
    // beyond the end, as after a trailing backslash.
    void mark(qsizetype from, qsizetype to, Quote quote)
    {
        for (qsizetype k = from; k < to && k < script_.size(); ++k)
            quotes_[size_t(k)] = quote;
    }

    // Visits the script once, with the tests ordered by what bash still recognises in each state:
    // single quotes hide everything, double quotes leave backslashes and substitutions active, and
    // comments, here-documents and new quotes count only outside both.
    void run()
    {
        for (qsizetype i = 0; i < script_.size(); ++i) {
            const QChar c = script_.at(i);
            // This reference points into stack_, so it must not be used after push() or pop(). The
            // branches that call them leave the iteration right afterwards.
            Quote& top = stack_.back();
            // Stored before the character changes the state, so an opening quote has the state
            // outside it and a closing one the state inside.
            quotes_[size_t(i)] = top;
            // Only the innermost substitution counts: in "$(( $(cmd $sha) + 1 ))" the "$sha" is an
            // ordinary argument, not arithmetic.
            arithmetic_[size_t(i)] = !closers_.empty() && closers_.back() == arithmeticCloser;
            if (top == Quote::single) {
                if (c == u'\'')
                    top = Quote::none;
                continue;
            }
            // The escaped character is skipped, so \" neither opens nor closes a quote. Single
            // quotes were handled above because a backslash means nothing in them.
            if (c == u'\\') {
                mark(i + 1, i + 2, top);
                ++i;
                continue;
            }
            // Comes before the test for double quotes, since a substitution also starts inside
            // them. "$((" takes three characters and "$(" two; the index is left on the last one.
            if (c == u'$' && at(i + 1) == u'(') {
                const bool arithmetic = at(i + 2) == u'(';
                mark(i + 1, i + (arithmetic ? 3 : 2), top);
                i += arithmetic ? 2 : 1;
                push(arithmetic ? arithmeticCloser : QChar(u')'));
                continue;
            }
            if (c == u'`') {
                // The same character opens and closes this form, so it closes only when the
                // innermost open substitution is also a backtick one and no double quote is open
                // in it.
                if (!closers_.empty() && closers_.back() == u'`' && top != Quote::doubled)
                    pop();
                else
                    push(u'`');
                continue;
            }
            if (top == Quote::doubled) {
                if (c == u'"')
                    top = Quote::none;
                continue;
            }
            if (c == u'#' && startsWord(i)) {
                // A comment runs to the end of its line: an apostrophe in it opens no quote.
                while (i + 1 < script_.size() && script_.at(i + 1) != u'\n')
                    quotes_[size_t(++i)] = top;
                continue;
            }
            if (c == u'(' && at(i + 1) == u'(' && startsWord(i)) {
                // The "((…))" command evaluates its text as "$((…))" does.
                mark(i + 1, i + 2, top);
                ++i;
                push(arithmeticCloser);
                continue;
            }
            // Within arithmetic "<<" is a shift, as in "$((1 << 3))", and must not start a
            // here-document.
            if (c == u'<' && at(i + 1) == u'<' && (closers_.empty() || closers_.back() != arithmeticCloser)) {
                i = hereDocumentOperator(i);
                continue;
            }
            // The bodies start on the line after the operator. They are marked as a block and
            // skipped, so an apostrophe in a body opens no quote; the "- 1" makes up for the
            // loop's own increment.
            if (c == u'\n' && !pendingDelimiters_.empty()) {
                i = hereDocumentBodies(i + 1) - 1;
                continue;
            }
            if (c == u'\'') {
                top = Quote::single;
            } else if (c == u'"') {
                top = Quote::doubled;
            } else if (c == u')' && !closers_.empty() && closers_.back() == u')') {
                pop();
            } else if (c == u')' && at(i + 1) == u')' && !closers_.empty() && closers_.back() == arithmeticCloser) {
                mark(i + 1, i + 2, top);
                ++i;
                pop();
            }
        }
    }

    // A substitution starts with fresh quoting even inside double quotes, as in "$(echo "a")".
    // stack_ always holds one entry more than closers_, so back() on it is valid at the outermost
    // level too.
    void push(QChar closer)
    {
        stack_.push_back(Quote::none);
        closers_.push_back(closer);
    }

    void pop()
    {
        stack_.pop_back();
        closers_.pop_back();
    }

    // Reads "<<", "<<-" and the delimiter word after it (a here-string "<<<" has none); returns
    // the position of the operator's or word's last character.
    qsizetype hereDocumentOperator(qsizetype i)
    {
        const Quote top = stack_.back();
        if (at(i + 2) == u'<') {
            // All three characters are consumed, so the last two '<' are not taken for an operator
            // of their own. The word that follows is scanned like other text.
            mark(i, i + 3, top);
            return i + 2;
        }
        qsizetype j = i + 2;
        const bool stripTabs = at(j) == u'-';
        if (stripTabs)
            ++j;
        while (at(j) == u' ' || at(j) == u'\t')
            ++j;
        // Collects the word without its quotes. Quoting any part of it makes the whole body
        // literal: both <<'EOF' and <<E\OF give the word "EOF" with `quoted` set.
        QString delimiter;
        QChar quote;
        bool quoted = false;
        for (; j < script_.size(); ++j) {
            const QChar d = script_.at(j);
            if (quote.isNull()) {
                // A space or newline also ends the word and is not consumed, so the main loop sees
                // the newline that begins the bodies.
                if (d.isSpace() || QStringView(u";&|()<>").contains(d))
                    break;
                if (d == u'\'' || d == u'"') {
                    quote = d;
                    quoted = true;
                    continue;
                }
                if (d == u'\\') {
                    quoted = true;
                    if (++j < script_.size())
                        delimiter += script_.at(j);
                    continue;
                }
            } else if (d == quote) {
                quote = QChar();
                continue;
            }
            delimiter += d;
        }
        mark(i, j, top);
        if (!delimiter.isEmpty())
            pendingDelimiters_.push_back({delimiter, stripTabs, quoted});
        return j - 1;
    }

    // Marks the bodies of the here-documents begun on the line that ends before `from`; returns
    // the position after the last delimiter line.
    qsizetype hereDocumentBodies(qsizetype from)
    {
        // Bodies follow one another in the order of their operators, so each search starts where
        // the previous body ended.
        for (const Delimiter& delimiter : pendingDelimiters_) {
            while (from < script_.size()) {
                qsizetype end = script_.indexOf(u'\n', from);
                // `end` lies behind the newline, or at the end of the script for a last line
                // without one. A body whose delimiter never appears therefore runs to the end.
                end = end < 0 ? script_.size() : end + 1;
                QStringView line = QStringView(script_).sliced(from, end - from);
                if (line.endsWith(u'\n'))
                    line.chop(1);
                const bool last = ends(line, delimiter);
                // Lines of quoted bodies are remembered by their start, because expandScript()
                // puts raw values there and must check each such line afterwards.
                if (!last && delimiter.quoted)
                    quotedBodyLines_.emplace(from, delimiter);
                // The delimiter line belongs to the surrounding script again and takes its
                // quoting.
                mark(from, end, last ? stack_.back() : delimiter.quoted ? Quote::quotedHereDocument : Quote::hereDocument);
                from = end;
                if (last)
                    break;
            }
        }
        pendingDelimiters_.clear();
        return from;
    }

    const QString& script_;
    std::vector<Quote> quotes_;
    std::vector<bool> arithmetic_;
    // The quoting of each open substitution, with the script itself at the bottom; never empty.
    std::vector<Quote> stack_{Quote::none};
    std::vector<QChar> closers_;
    // Here-documents announced on the current line whose bodies have not been reached yet.
    std::vector<Delimiter> pendingDelimiters_;
    std::map<qsizetype, Delimiter> quotedBodyLines_;
};

// bash evaluates a value in arithmetic again: a name is looked up and its value evaluated, and an
// array subscript in it runs command substitutions. Digits and letters alone (decimal, 0x and
// base#digits constants, abbreviated ids after "16#") name none of our variables, which all hold '_'.
bool isArithmeticConstant(const QString& value)
{
    // An empty value passes too. "3f2a" passes; "a[0]" fails at the bracket and "dir/x" at the
    // slash.
    return std::all_of(value.begin(), value.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'#' ||
               u == u'+' || u == u'-';
    });
}

} // namespace

// Works in three steps: record the quoting, replace the variables, then refuse the script if a
// value does not fit its place. On an error both the text and the environment are emptied, so only
// the message is left.
CustomCommandEnvironment::Script CustomCommandEnvironment::expandScript(const QString& script) const
{
    Script result;
    if (!script.contains(u'$')) {
        result.text = script;
        return result;
    }
    const auto [quotes, arithmetic, quotedBodyLines] = ShellContext::scan(script);
    const auto environmentVariables = variables();
    QStringList keys;
    QStringList notNumbers;
    std::map<qsizetype, QStringList> literalLines; // start of a quoted body's line: the names inserted there
    result.text = expand(script, environmentVariables, [&](const Variable& variable, qsizetype position) {
        // Tested before `authored`, so that a check box value in such a body also takes part in
        // the delimiter check below.
        if (quotes[size_t(position)] == ShellContext::Quote::quotedHereDocument) {
            // bash reads this body as it stands, so the value goes in as it stands.
            QStringList& names = literalLines[script.lastIndexOf(u'\n', position) + 1];
            if (!names.contains(variable.name))
                names.append(variable.name);
            return variable.value;
        }
        if (variable.authored)
            return variable.value;
        // Only notes the name and goes on, so the message can list every offending variable at
        // once.
        if (arithmetic[size_t(position)] && !isArithmeticConstant(variable.value) && !notNumbers.contains(variable.name))
            notNumbers.append(variable.name);
        const QString name = "KREL_" + variable.key;
        // Spellings that share a key share one child variable: "$SHA" and "${sha}" both refer to
        // KREL_SHA, which is added once.
        if (!keys.contains(name)) {
            keys.append(name);
            result.environment.append({name, variable.value});
        }
        const QString reference = "${" + name + '}';
        switch (quotes[size_t(position)]) {
        case ShellContext::Quote::doubled:
        case ShellContext::Quote::hereDocument: // neither splits nor globs
            return reference;
        case ShellContext::Quote::single:
            // Nothing expands inside single quotes, so this closes them, adds the reference in
            // double quotes and opens them again: 'at $sha' becomes 'at '"${KREL_SHA_ABBR}"''.
            return "'\"" + reference + "\"'";
        case ShellContext::Quote::none:
        case ShellContext::Quote::quotedHereDocument:
            break;
        }
        // An empty value leaves no argument behind, as the bare text would: an unchecked box
        // without a value must not hand the command an empty argument.
        return "${" + name + ":+\"" + reference + "\"}";
    });
    if (!notNumbers.isEmpty()) {
        result.error = "The value of " + notNumbers.join(QStringLiteral(", ")) +
                       " is not a number, and bash would evaluate it as an expression, so the command does not run.";
        result.text.clear();
        result.environment.clear();
        return result;
    }
    // A value that makes a line of the body read as its delimiter would end the body early and
    // run the rest as commands.
    for (const auto& [start, names] : literalLines) {
        qsizetype end = script.indexOf(u'\n', start);
        // Expands the whole line, since text and several values may form the delimiter together.
        // The result is split again because a value can hold newlines: "a\nEOF" gives the lines
        // "a" and "EOF", and the second would end the body.
        const QString line = expandVariables(script.sliced(start, (end < 0 ? script.size() : end) - start));
        // at() finds an entry because a position is marked quotedHereDocument only on lines that
        // were also put into this map.
        const auto& delimiter = quotedBodyLines.at(start);
        const auto lines = QStringView(line).split(u'\n');
        if (std::any_of(lines.begin(), lines.end(), [&](QStringView l) { return ShellContext::ends(l, delimiter); })) {
            result.error = "The value of " + names.join(QStringLiteral(", ")) + " would end the here-document " +
                           delimiter.word + " early, so the command does not run.";
            result.text.clear();
            result.environment.clear();
            break;
        }
    }
    return result;
}

QStringList CustomCommandEnvironment::expandArguments(const QString& parameters) const
{
    QStringList arguments;
    if (parameters.isEmpty())
        return arguments;
    // Splits before expanding, so a value with spaces stays one argument: "--file $filepath" with
    // "my file.txt" gives two arguments, not three. Quotes in the text do not group words, and a
    // piece that expands to nothing is dropped.
    for (const QString& piece : parameters.split(u' ')) {
        QString argument = expandVariables(piece);
        if (!argument.isEmpty())
            arguments.append(std::move(argument));
    }
    return arguments;
}

} // namespace krel
