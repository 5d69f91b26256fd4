#pragma once

#include "GitValues/UserIdentity.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace krel {

// The square that shows an author's avatar. It keeps the identity it stands for; the image is
// put in by the avatar service that the application installs.
class GitAvatarImageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 32;

    // Shows the avatar of `user` in `view`; `refresh` skips what is cached for the address.
    using AvatarProvider = std::function<void(GitAvatarImageView* view, const krel::UserIdentity& user, bool refresh)>;
    static void setAvatarProvider(AvatarProvider provider);

    explicit GitAvatarImageView(QWidget* parent = nullptr);

    const std::optional<krel::UserIdentity>& user() const { return user_; }
    // A different identity asks the provider for its avatar; none clears the image.
    void setUser(std::optional<krel::UserIdentity> user);
    // Asks again whatever the view showed before (an identity edited in a settings field).
    void reloadAvatar(const krel::UserIdentity& user);
    // Records the identity without asking for its avatar: the provider is already at work.
    void setUserQuietly(const krel::UserIdentity& user) { user_ = user; }

    const QImage& image() const { return image_; }
    void setImage(QImage image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<krel::UserIdentity> user_;
    QImage image_;
};

} // namespace krel
