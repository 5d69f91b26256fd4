/*
 * Downloads an update feed, finds the highest version in it and compares that with the running
 * one. check sends the request and keeps it in reply_; when it ends, replied ignores it unless it
 * is still the current one and hands the body to evaluate, which needs no network. A check that is
 * answered, fails, is canceled or is replaced ends in one finished signal.
 */
#include "Preferences/UpdateChecker.h"

#include "Git/Text/NumericCompare.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QXmlStreamReader>

#include <optional>

namespace krel {

namespace {

constexpr int transferTimeoutMs = 60000;
const QString sparkle = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

struct FeedItem {
    QString version;
    QUrl page;
    UpdateChecker::Download download;
};

QUrl webPage(const QString& text)
{
    // Other schemes, such as file, give an empty URL, which callers treat as no address at all.
    const QUrl url(text.trimmed());
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") ? url : QUrl();
}

// The file of an enclosure: its address, its "length" and a "sha256" attribute of any namespace.
UpdateChecker::Download enclosure(const QXmlStreamAttributes& attributes)
{
    UpdateChecker::Download download;
    download.url = webPage(attributes.value(QStringLiteral("url")).toString());
    bool ok = false;
    const qint64 length = attributes.value(QStringLiteral("length")).toLongLong(&ok);
    // "1048576" gives 1048576; a missing, zero, negative or unreadable length gives -1.
    download.size = ok && length > 0 ? length : -1;
    for (const QXmlStreamAttribute& attribute : attributes)
        if (attribute.name() == u"sha256")
            download.sha256 = attribute.value().toString().trimmed().toLower().toLatin1();
    return download;
}

// The items of an appcast: the marketing version of each (else its build number) and its page.
QList<FeedItem> readItems(const QByteArray& feed, QString& error)
{
    QList<FeedItem> items;
    QXmlStreamReader xml(feed);
    // Holds a value only between an item's start and end tags, so a link or version of the channel
    // itself is not taken for an item's.
    std::optional<FeedItem> item;
    QString shortVersion, build;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The local name, without prefix: elements match whatever their namespace is, while
            // the enclosure's version attributes must be in the sparkle one.
            const auto name = xml.name();
            if (name == u"item") {
                item = FeedItem{};
                shortVersion.clear();
                build.clear();
            } else if (item && name == u"enclosure") {
                const auto attributes = xml.attributes();
                // Attributes only fill what is still empty, while the version elements below
                // assign outright, so an element wins whether it stands before or after the
                // enclosure.
                if (shortVersion.isEmpty())
                    shortVersion = attributes.value(sparkle, QStringLiteral("shortVersionString")).toString();
                if (build.isEmpty())
                    build = attributes.value(sparkle, QStringLiteral("version")).toString();
                // The first enclosure with a usable address is kept; later ones are ignored.
                if (item->download.url.isEmpty())
                    item->download = enclosure(attributes);
            } else if (item && name == u"shortVersionString") {
                shortVersion = xml.readElementText().trimmed();
            } else if (item && name == u"version") {
                build = xml.readElementText().trimmed();
            } else if (item && (name == u"releaseNotesLink" || name == u"fullReleaseNotesLink" || name == u"link")) {
                // The first usable link in document order wins, whichever of the three elements it
                // is in.
                if (const QUrl page = webPage(xml.readElementText()); page.isValid() && item->page.isEmpty())
                    item->page = page;
            }
        } else if (xml.isEndElement() && xml.name() == u"item" && item) {
            // With a short version "2.1" and a build "2100" the item is 2.1; with the build alone
            // it is 2100. An item with neither is dropped.
            item->version = shortVersion.isEmpty() ? build : shortVersion;
            if (!item->version.isEmpty())
                items.append(*item);
            item.reset();
        }
    }
    // Items completed before the error are still returned; evaluate reports the error only when
    // there are none.
    if (xml.hasError())
        error = QStringLiteral("The update feed cannot be read: ") + xml.errorString();
    return items;
}

} // namespace

UpdateChecker::UpdateChecker(QObject* parent) : QObject(parent), network_(makeNetwork(this)) {}

QNetworkAccessManager* UpdateChecker::makeNetwork(QObject* parent)
{
    auto* network = new QNetworkAccessManager(parent);
    network->setTransferTimeout(transferTimeoutMs);
    // A secure address is never followed to a plain one.
    network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return network;
}

QUrl UpdateChecker::feedUrl(int channel, const QUrl& site)
{
    QUrl url = site;
    // Replaces any path of the site and keeps its scheme and host.
    url.setPath(channel == 1 ? QStringLiteral("/update/feed-stable.xml") : QStringLiteral("/update/feed.xml"));
    return url;
}

UpdateChecker::Result UpdateChecker::evaluate(const QByteArray& feed, const QString& currentVersion)
{
    QString error;
    const QList<FeedItem> items = readItems(feed, error);
    if (items.isEmpty())
        return {Result::Kind::failed, {}, {}, error.isEmpty() ? QStringLiteral("The update feed names no version.") : error, {}};
    // The feed may list its items in any order. Of equal versions the earlier item stays, with its
    // page and download.
    const FeedItem* newest = &items.front();
    for (const FeedItem& item : items) {
        if (compareNumerically(item.version, newest->version) > 0)
            newest = &item;
    }
    // A running version above the feed's newest also counts as up to date.
    const auto kind = compareNumerically(newest->version, currentVersion) > 0 ? Result::Kind::newer : Result::Kind::upToDate;
    return {kind, newest->version, newest->page, {}, newest->download};
}

void UpdateChecker::check(const QUrl& feed, const QString& currentVersion)
{
    // A replaced check reports canceled before the new request starts.
    cancel();
    QNetworkRequest request(feed);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    // The reply is captured so that replied can tell a stale one from the current one.
    connect(reply, &QNetworkReply::finished, this, [this, reply, currentVersion] { replied(reply, currentVersion); });
}

void UpdateChecker::cancel()
{
    if (QNetworkReply* reply = reply_) {
        // Cleared before abort(), which emits the reply's finished signal at once: replied then
        // finds another value here and does not report a failure as well.
        reply_ = nullptr;
        reply->abort();
        reply->deleteLater();
        emit finished({Result::Kind::canceled, {}, {}, {}, {}});
    }
}

void UpdateChecker::replied(QNetworkReply* reply, const QString& currentVersion)
{
    reply->deleteLater();
    if (reply_ != reply)
        return; // cancelled or replaced
    // Cleared before any signal goes out, so that a receiver sees no check running and may start
    // one.
    reply_ = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        const QString error = QStringLiteral("Cannot check for updates: ") + reply->errorString();
        logWarning(error);
        emit finished({Result::Kind::failed, {}, {}, error, {}});
        return;
    }
    // Only a check that reached the feed counts as the last one.
    UserDefaults::standard().set(PreferenceKey::lastUpdateCheckTime,
                                 QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    // Emitted after the time is stored, because UpdateController reads that time in its handler to
    // plan the next check. A feed that arrives but names no version has stored it too.
    emit finished(evaluate(reply->readAll(), currentVersion));
}

} // namespace krel
