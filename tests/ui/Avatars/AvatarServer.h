#pragma once

// The avatar services on 127.0.0.1 for the windows under test: GitHub's endpoint has a picture
// of one colour for each address it is given, Gravatar has none. Authors' avatars are asked
// there while it lives; what is drawn is read back from the screen.

#include "Avatars/AvatarManager.h"
#include "Widgets/Images/GitAvatarImageView.h"
#include "ui/DrawnPixels.h"
#include "ui/Hosting/PictureReplies.h"

#include <QHash>

namespace krel::test {

class AvatarServer {
public:
    // `pictures`: by address as git has it.
    explicit AvatarServer(const QHash<QString, QColor>& pictures)
        : server_([pictures](const RecordedRequest& request) {
              const QString email = request.query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded);
              for (auto picture = pictures.begin(); picture != pictures.end(); ++picture) {
                  if (request.path == QStringLiteral("/gh/u/e") && picture.key().toLower() == email)
                      return pictureReply(picture.value());
              }
              return CannedReply{404, {}, "text/plain"};
          })
    {
        krel::AvatarManager::install();
        krel::AvatarManager::shared().setEndpoints(server_.url(QStringLiteral("/gh")), server_.url(QStringLiteral("/gr")));
    }
    ~AvatarServer() { krel::GitAvatarImageView::setAvatarProvider({}); }
    AvatarServer(const AvatarServer&) = delete;
    AvatarServer& operator=(const AvatarServer&) = delete;

    // The manager remembers addresses for the whole run: each test takes its own.
    static QString uniqueEmail(const QString& local)
    {
        static int counter = 0;
        return local + QString::number(++counter) + QStringLiteral("@avatars.example.com");
    }

    // Requests for the address at either service.
    qsizetype requestsFor(const QString& email) const
    {
        const QString gravatarPath = krel::AvatarManager::shared().gravatarUrl(email).path();
        qsizetype count = 0;
        for (const RecordedRequest& request : server_.requests()) {
            count += request.path == gravatarPath
                || request.query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded) == email.toLower();
        }
        return count;
    }

private:
    RecordingServer server_;
};

// Whether `widget` shows the author's initials picture in `rect`: its gradient, read above the letters.
inline bool showsInitials(QWidget* widget, const QRect& rect, const krel::UserIdentity& user)
{
    const QPoint aboveTheLetters(rect.width() / 2, 2);
    const QImage initials = krel::AvatarManager::initialsAvatar(user).scaled(rect.size(), Qt::IgnoreAspectRatio,
                                                                       Qt::SmoothTransformation);
    return similarColours(drawnColour(widget, rect.topLeft() + aboveTheLetters), initials.pixelColor(aboveTheLetters));
}

} // namespace krel::test
