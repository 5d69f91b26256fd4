/*
 * Finds a picture for an e-mail address and hands it to the views that wait for it. setAvatar()
 * answers from the cache, or shows initials at once and goes on to requestAvatar(), where views
 * with the same address share one request. GitHub is tried first and Gravatar second; a download
 * ends in deliver() or in its fallback, and the last fallback is giveUp(). Both endings clear the
 * waiting list, offer the result to the cache and emit requestFinished.
 */
#include "Avatars/AvatarManager.h"

#include "Appearance/Theme.h"
#include "platform/Gui/DesignConsts.h"
#include "platform/MD5Digest.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "Jobs/OffInterface.h"
#include "Widgets/Images/GitAvatarImageView.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace krel {

namespace {

const QString gitHubNoReplyDomain = QStringLiteral("users.noreply.github.com");
const QString gitHubOwnAddress = QStringLiteral("noreply@github.com");
constexpr qreal cornerRadius = 10;
// Counts for each download by itself: a network that stays silent takes 60 s for GitHub and 60 s
// for Gravatar, two minutes in all, before giveUp() runs.
constexpr int transferTimeoutMs = 60000;

const QRegularExpression& gitHubNoReplyPattern()
{
    // The second group is the login. Both "123+octo" and "octo" before the @ give "octo", as the
    // digits and the plus sign go to the optional first group.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+\\+)?(.+?)@users\\.noreply\\.github\\.com$"));
    return pattern;
}

QFont initialsFont()
{
    QFont font(QStringLiteral("Helvetica"));
    if (!font.exactMatch())
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Set after the font is chosen, since the fallback replaces the whole object and would lose
    // the size.
    font.setPixelSize(44);
    return font;
}

QPainterPath roundedCanvas()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, AvatarManager::imageSide, AvatarManager::imageSide), cornerRadius, cornerRadius);
    return path;
}

QImage roundedAvatarImage(const QImage& picture)
{
    QImage image(AvatarManager::imageSide, AvatarManager::imageSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipPath(roundedCanvas());
    painter.drawImage(image.rect(), picture);
    return image;
}

QString initialsOfWords(const QString& first, const QString& second)
{
    // A second word of one or two characters gives a question mark, and so does an empty first
    // word, which a leading space can leave.
    if (first.isEmpty() || second.size() < 3)
        return QStringLiteral("?");
    return first.left(1).toUpper() + second.left(1).toUpper();
}

bool isBlank(const QString& email)
{
    return email.trimmed().isEmpty();
}

} // namespace

AvatarManager& AvatarManager::shared()
{
    // Never deleted, so its network manager is not torn down during static destruction, when the
    // application object may be gone.
    static AvatarManager* manager = new AvatarManager;
    return *manager;
}

void AvatarManager::install()
{
    GitAvatarImageView::setAvatarProvider([](GitAvatarImageView* view, const UserIdentity& user, bool refresh) {
        shared().setAvatar(view, user, refresh);
    });
}

AvatarManager::AvatarManager()
    : network_(new QNetworkAccessManager(this))
    , gitHubEndpoint_(QStringLiteral("https://avatars.githubusercontent.com"))
    , gravatarEndpoint_(QStringLiteral("https://www.gravatar.com"))
{
}

void AvatarManager::setEndpoints(QUrl gitHub, QUrl gravatar)
{
    gitHubEndpoint_ = std::move(gitHub);
    gravatarEndpoint_ = std::move(gravatar);
}

std::optional<QImage> AvatarManager::cached(const QString& email)
{
    // Blank addresses are neither read from the cache nor stored, or all users without an address
    // would share one picture.
    if (isBlank(email))
        return std::nullopt;
    return cache_.value(email);
}

void AvatarManager::store(const QString& email, const QImage& image)
{
    if (!isBlank(email))
        cache_.setValue(image, email);
}

void AvatarManager::setAvatar(GitAvatarImageView* view, const UserIdentity& user, bool refresh)
{
    if (const auto picture = cached(user.email); picture && !refresh) {
        view->setUserQuietly(user);
        view->setImage(*picture);
        return;
    }
    // The user has to be set before the request: deliver() compares it to see whether the view
    // still wants the picture.
    view->setUserQuietly(user);
    const QImage initials = initialsAvatar(user);
    view->setImage(initials);
    if (krel::UserDefaults::standard().value(krel::PreferenceKey::disableExternalAvatarService)) {
        store(user.email, initials);
        return;
    }
    requestAvatar(view, user, initials);
}

void AvatarManager::requestAvatar(GitAvatarImageView* view, const UserIdentity& user, const QImage& initials)
{
    // giveUp() put the address here. The view keeps the initials it was just given, and even a
    // refresh does not ask again.
    if (unknownAddresses_.contains(user.email))
        return;
    auto waiting = activeRequests_.find(user.email);
    if (waiting != activeRequests_.end()) {
        waiting->append(view);
        return;
    }
    // Entered before the URLs are checked, so that giveUp() has the same list to clear on every
    // failing path.
    activeRequests_.insert(user.email, {view});
    const QUrl gitHub = gitHubUrl(user.email);
    const QUrl gravatar = gravatarUrl(user.email);
    if (!gitHub.isValid() || !gravatar.isValid()) {
        giveUp(user, initials);
        return;
    }
    // The fallbacks run later and hold a guarded pointer, which turns null if the manager is
    // destroyed.
    QPointer<AvatarManager> self(this);
    download(gitHub, user, [self, gravatar, user, initials] {
        if (self)
            self->download(gravatar, user, [self, user, initials] {
                if (self)
                    self->giveUp(user, initials);
            });
    });
}

QUrl AvatarManager::gitHubUrl(const QString& email) const
{
    QUrl url = gitHubEndpoint_;
    const QRegularExpressionMatch match = gitHubNoReplyPattern().match(email);
    if (email.endsWith(QLatin1Char('@') + gitHubNoReplyDomain) && match.hasMatch() && match.hasCaptured(2)) {
        url.setPath(url.path() + QLatin1Char('/') + match.captured(2));
        return url;
    }
    // Percent-encoding also keeps a plus sign literal: "A+b" is sent as "a%2Bb", where a bare plus
    // could be read as a space.
    url.setPath(url.path() + QStringLiteral("/u/e"));
    // Encoded as a query value, so an address cannot add parameters of its own.
    url.setQuery(QStringLiteral("email=") + QString::fromLatin1(QUrl::toPercentEncoding(email.toLower())) +
                     QStringLiteral("&s=64"),
                 QUrl::StrictMode);
    return url;
}

QUrl AvatarManager::gravatarUrl(const QString& email) const
{
    QUrl url = gravatarEndpoint_;
    url.setPath(url.path() + QStringLiteral("/avatar/") + krel::MD5Digest::ofText(email.toLower()).rawValue());
    // Asks Gravatar to answer 404 for an unknown address instead of sending a default picture;
    // download() turns that into its fallback.
    url.setQuery(QStringLiteral("d=404"));
    return url;
}

void AvatarManager::download(const QUrl& url, const UserIdentity& user, std::function<void()> fallback)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, user, fallback = std::move(fallback)] {
        reply->deleteLater();
        // A reply without an HTTP status converts to 0 and so counts as a failure, like any status
        // but 200.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            fallback();
            return;
        }
        // Read here because the reply is about to be deleted; the worker gets its own QByteArray.
        const QByteArray data = reply->readAll();
        // Decoding and scaling stay off the main thread.
        krel::runOffInterface(
            this,
            [data] {
                // A null picture means nothing usable, either a placeholder or data that does not
                // decode, and leads to the fallback.
                QImage picture;
                if (!isGitHubPlaceholder(data))
                    picture = QImage::fromData(data);
                return picture.isNull() ? picture : roundedAvatarImage(picture);
            },
            [this, user, fallback](const QImage& picture) {
                if (picture.isNull())
                    fallback();
                else
                    deliver(picture, user);
            });
    });
}

void AvatarManager::deliver(const QImage& picture, const UserIdentity& user)
{
    const auto waiting = activeRequests_.find(user.email);
    if (waiting == activeRequests_.end())
        return;
    for (const QPointer<GitAvatarImageView>& view : *waiting) {
        // The view may have been destroyed or given another user while the download ran.
        if (view && view->user() == user)
            view->setImage(picture);
    }
    // The list is cleared and the picture stored before the signal, so a slot that asks for this
    // address again meets the finished state.
    activeRequests_.erase(waiting);
    store(user.email, picture);
    emit requestFinished(user.email, true);
}

void AvatarManager::giveUp(const UserIdentity& user, const QImage& initials)
{
    // The views keep their initials; the waiting list is not needed any more.
    activeRequests_.remove(user.email);
    unknownAddresses_.insert(user.email);
    // With the initials in the cache, later calls to setAvatar() stop there without a request.
    store(user.email, initials);
    emit requestFinished(user.email, false);
}

QImage AvatarManager::initialsAvatar(const UserIdentity& user)
{
    if (user.email == gitHubOwnAddress)
        return Theme::image(Theme::shared().resourceGitHub).pixmap(imageSide, imageSide).toImage();
    QImage image(imageSide, imageSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setClipPath(roundedCanvas());
    const auto [top, bottom] = gradientColors(user.email);
    QLinearGradient gradient(0, 0, 0, imageSide);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.setFont(initialsFont());
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, initials(user.name));
    return image;
}

std::pair<QColor, QColor> AvatarManager::gradientColors(const QString& email)
{
    const auto& gradients = krel::DesignConsts::avatarGradients();
    // The remainder picks the gradient, so an address keeps its colours: with 8 gradients, a hash
    // of 21 gives index 5. The list must not be empty, as the division would be by zero.
    const auto& pair = gradients.at(int(qHash(email) % size_t(gradients.size())));
    return {pair.first, pair.second};
}

// Capitalised words win over position: "Anna van Berg" gives "AB" from the first and third word.
// With fewer than two of them the first and last word count, so "anna berg" also gives "AB", and a
// single "anna" gives "A". Only A to Z count as capitals here.
QString AvatarManager::initials(const QString& name)
{
    const QStringList words = name.split(QLatin1Char(' '));
    QStringList capitalised;
    for (const QString& word : words) {
        if (!word.isEmpty() && word.at(0) >= QLatin1Char('A') && word.at(0) <= QLatin1Char('Z'))
            capitalised.append(word);
    }
    if (capitalised.size() >= 2)
        return initialsOfWords(capitalised.at(0), capitalised.at(1));
    if (words.size() >= 2)
        return initialsOfWords(words.first(), words.last());
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

bool AvatarManager::isGitHubPlaceholder(const QByteArray& data)
{
    static const QByteArray signature = QByteArray::fromHex("2EC662000005E3494441");
    // Length and bytes must both match, so a real picture that happens to have the same length is
    // kept. The 20 hex digits make the 10 bytes compared at offset 30.
    return data.size() == 1564 && data.mid(30, 10) == signature;
}

} // namespace krel
