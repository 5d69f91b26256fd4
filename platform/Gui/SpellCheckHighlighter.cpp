/*
 * Splits each text block into words and underlines those the dictionary rejects. Highlighting and
 * the static queries share one process-wide dictionary, which is chosen when it is first asked
 * for; later changes of the system's languages do not alter the choice.
 */
#include "platform/Gui/SpellCheckHighlighter.h"

#include "platform/Log.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <enchant.h>

namespace krel {

namespace {

// One broker and dictionary for the process, opened on first use and kept to its end.
class Dictionary {
public:
    static Dictionary& shared()
    {
        static Dictionary dictionary;
        return dictionary;
    }

    // The dictionary belongs to the broker, so it must be released first.
    ~Dictionary()
    {
        if (dict_)
            enchant_broker_free_dict(broker_, dict_);
        if (broker_)
            enchant_broker_free(broker_);
    }

    const std::optional<QString>& language() const { return language_; }

    // Without a dictionary each word passes. Enchant answers 0 for a correct word and takes the
    // length in UTF-8 bytes, not in characters.
    bool check(const QString& word) const
    {
        const QByteArray utf8 = word.toUtf8();
        return !dict_ || enchant_dict_check(dict_, utf8.constData(), utf8.size()) == 0;
    }

private:
    Dictionary()
        : broker_(enchant_broker_init())
    {
        if (!broker_)
            return;
        QStringList candidates;
        // Qt writes "de-DE" where dictionaries are named "de_DE". The order of the user's
        // preference is kept, so the first match below is the most wanted language.
        for (QString name : QLocale::system().uiLanguages())
            candidates.append(name.replace(QLatin1Char('-'), QLatin1Char('_')));
        candidates.append(QStringLiteral("en_US"));
        for (const QString& candidate : candidates) {
            const QByteArray tag = candidate.toUtf8();
            if (enchant_broker_dict_exists(broker_, tag.constData()) != 1)
                continue;
            dict_ = enchant_broker_request_dict(broker_, tag.constData());
            // A dictionary that is reported to exist may still fail to open; the next candidate is
            // then tried.
            if (dict_) {
                language_ = candidate;
                return;
            }
        }
        logInfo("No spelling dictionary for " + candidates.join(QStringLiteral(", ")));
    }

    EnchantBroker* broker_;
    EnchantDict* dict_ = nullptr;
    std::optional<QString> language_;
};

// Only words of letters (and inner apostrophes) are checked: names with digits or underscores
// are identifiers, not prose.
bool isProseWord(const QString& word)
{
    // Stays false for an empty word or one of apostrophes alone, so "don't" is checked but a lone
    // "'" is not.
    bool letter = false;
    for (const QChar c : word) {
        if (c.isLetter())
            letter = true;
        else if (c != QLatin1Char('\'') && c != QChar(0x2019))
            return false;
    }
    return letter;
}

} // namespace

SpellCheckHighlighter::SpellCheckHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
}

std::optional<QString> SpellCheckHighlighter::dictionaryLanguage()
{
    return Dictionary::shared().language();
}

bool SpellCheckHighlighter::isMisspelled(const QString& word)
{
    return isProseWord(word) && !Dictionary::shared().check(word);
}

void SpellCheckHighlighter::highlightBlock(const QString& text)
{
    if (!dictionaryLanguage())
        return;
    QTextCharFormat misspelled;
    misspelled.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelled.setUnderlineColor(Qt::red);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    // Boundaries lie on both sides of a word. "Hi there" has them at 2, 3 and 8: 2 and 8 end a
    // word, giving 0-2 and 3-8, while 3 only ends the space. So start must advance at each
    // boundary, not only after a word.
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        if (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
            const QString word = text.mid(start, end - start);
            if (isMisspelled(word))
                setFormat(int(start), int(end - start), misspelled);
        }
        start = end;
    }
}

} // namespace krel
