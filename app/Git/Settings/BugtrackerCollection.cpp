/*
 * Finds issue links in a text by running each rule's expression and filling the captured groups
 * into its address template. links marks every matched stretch with the index of its address, then
 * reads the marks back as links that do not overlap. linksAsync runs the same search on a worker
 * with a copy of the collection.
 */
#include "Git/Settings/BugtrackerCollection.h"
#include "Git/Text/AddressInsertion.h"
#include "Jobs/OffInterface.h"


#include <algorithm>

namespace krel {

namespace {

// Rules whose template has another scheme produce no links.
bool isWebTemplate(const QString& urlString)
{
    return urlString.startsWith(u"https://", Qt::CaseInsensitive) ||
           urlString.startsWith(u"http://", Qt::CaseInsensitive);
}

// Group 1 is put in before group 10, so "$10" reads as group 1 and a "0". A group goes in as
// written: "owner/repo" stays two path segments, and only what its place needs is encoded.
QString urlFor(const QString& urlString, const LimitedRegex::Match& match)
{
    QString url = urlString;
    for (qsizetype i = 0; i < match.groups.size(); ++i) {
        // A group that took no part in the match leaves its placeholder in the address.
        if (!match.groups[i])
            continue;
        const QString placeholder = u'$' + QString::number(i + 1);
        for (qsizetype at = url.indexOf(placeholder); at >= 0; at = url.indexOf(placeholder, at)) {
            const QString value = encodedForAddress(*match.groups[i], url, at, AddressValue::asWritten);
            url.replace(at, placeholder.size(), value);
            // Continues behind the inserted value, so a "$1" inside group 1's own text is not
            // replaced again, which could go on forever.
            at += value.size();
        }
    }
    return url;
}

} // namespace

QList<BugtrackerLink> BugtrackerCollection::links(const QString& text, bool enabled,
                                                  const LimitedRegex::CancelCheck& isCanceled) const
{
    if (bugtrackers_.isEmpty() || !enabled)
        return {};
    // One URL index per UTF-16 unit, so later matches simply overwrite earlier ones.
    QList<int> owner(text.size(), -1);
    QStringList urls;
    for (const auto& rule : bugtrackers_) {
        if (!isWebTemplate(rule->urlString()))
            continue;
        for (const auto& match : rule->regex().matches(text, isCanceled)) {
            // Each match gets its own index, so two adjacent matches stay separate links even when
            // their addresses are equal.
            urls.append(urlFor(rule->urlString(), match));
            std::fill(owner.begin() + match.start, owner.begin() + match.end, int(urls.size() - 1));
        }
    }
    QList<BugtrackerLink> result;
    // Runs of one index become links: a match over 0 to 6 and a later one over 4 to 10 give 0 to 4
    // and 4 to 10.
    for (qsizetype i = 0; i < owner.size();) {
        qsizetype j = i + 1;
        while (j < owner.size() && owner[j] == owner[i])
            ++j;
        if (owner[i] >= 0)
            result.append({i, j, urls[owner[i]]});
        i = j;
    }
    return result;
}

std::shared_ptr<krel::JobMonitor> BugtrackerCollection::linksAsync(
    const QString& text, bool enabled, QObject* context, std::function<void(const QList<BugtrackerLink>&)> deliver) const
{
    auto search = std::make_shared<krel::JobMonitor>();
    krel::runOffInterface(
        context,
        [collection = *this, text, enabled, search] {
            return collection.links(text, enabled, [&] { return search->isCanceled(); });
        },
        [search, deliver = std::move(deliver)](const QList<BugtrackerLink>& links) {
            // Checked again because a cancel can arrive after the search has finished but before
            // this call runs.
            if (!search->isCanceled())
                deliver(links);
        });
    return search;
}

bool operator==(const BugtrackerCollection& a, const BugtrackerCollection& b)
{
    // Compares the rules themselves, in order, not their pointers, so separately loaded
    // collections can be equal.
    return std::equal(a.bugtrackers_.cbegin(), a.bugtrackers_.cend(), b.bugtrackers_.cbegin(), b.bugtrackers_.cend(),
                      [](const auto& x, const auto& y) { return *x == *y; });
}

} // namespace krel
