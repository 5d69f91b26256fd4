/*
 * Loads pictures by address into an image view and checks what it shows, what ends up in the cache
 * and which requests reach a local recording server. The fixture gives each test a fresh server,
 * cache and grey placeholder. The server's handler picks its reply by path: red, blue or a 404.
 */
#include "Widgets/Images/ImageCache.h"
#include "Widgets/Images/UrlImageView.h"
#include "ui/Hosting/PictureReplies.h"
#include "ui/UiApplication.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace krel::test {
namespace {

class UrlImageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiApplication();
        server = std::make_unique<RecordingServer>([this](const RecordedRequest& request) {
            // The 600 makes the red picture arrive after the blue one even when it is asked for
            // first; the test of two overlapping loads depends on that order.
            if (request.path == QStringLiteral("/a.png"))
                return pictureReply(Qt::red, 600);
            if (request.path == QStringLiteral("/b.png"))
                return pictureReply(Qt::blue);
            // /cached.png would end here too, so the green picture shown for it must come from the
            // cache.
            return CannedReply{404, "missing", "text/plain"};
        });
    }
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const RecordedRequest& request : server->requests())
            paths.append(request.path);
        return paths;
    }
    // Loads and waits until the download is over.
    static void loadAndWait(UrlImageView& view, const QUrl& url, const QImage& placeholder,
                            const std::shared_ptr<ImageCache>& cache)
    {
        // The spy has to listen before load() starts, or an early signal would be missed and the
        // wait would fail.
        QSignalSpy ended(&view, &UrlImageView::downloadEnded);
        view.load(url, placeholder, cache);
        // A failed ASSERT leaves just this helper; the calling test still goes on with its own
        // checks.
        ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
    }

    std::unique_ptr<RecordingServer> server;
    std::shared_ptr<ImageCache> cache = std::make_shared<ImageCache>();
    QImage placeholder = solidPicture(Qt::gray);
};

TEST_F(UrlImageViewTest, ACachedPictureShowsAtOnceWithoutARequest)
{
    const QUrl url = server->url(QStringLiteral("/cached.png"));
    cache->setImage(solidPicture(Qt::green), url);
    UrlImageView view;
    view.load(url, placeholder, cache);
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::green));
    // A later download that went out shows that none went before it.
    UrlImageView other;
    loadAndWait(other, server->url(QStringLiteral("/b.png")), placeholder, cache);
    EXPECT_EQ(requestedPaths(), QStringList{"/b.png"});

    view.load(std::nullopt, placeholder, cache);
    EXPECT_EQ(view.image(), placeholder);
    // With neither an address nor a placeholder the view becomes empty instead of keeping the last
    // picture.
    view.load(std::nullopt, QImage(), cache);
    EXPECT_TRUE(view.image().isNull());
}

TEST_F(UrlImageViewTest, AMissingPictureKeepsThePlaceholderAndIsNotStored)
{
    const QUrl url = server->url(QStringLiteral("/none.png"));
    UrlImageView view;
    loadAndWait(view, url, placeholder, cache);
    EXPECT_EQ(view.image(), placeholder);
    EXPECT_FALSE(cache->image(url));
    EXPECT_EQ(cache->currentMemoryUsage(), 0u);
}

TEST_F(UrlImageViewTest, TheLaterAddressWinsAndTheEarlierPictureStillFillsTheCache)
{
    const QUrl a = server->url(QStringLiteral("/a.png"));
    const QUrl b = server->url(QStringLiteral("/b.png"));
    UrlImageView view;
    QSignalSpy ended(&view, &UrlImageView::downloadEnded);
    view.load(a, placeholder, cache);
    view.load(b, placeholder, cache);
    ASSERT_TRUE(waitFor([&] { return ended.count() == 2; }));
    EXPECT_EQ(ended.at(1).at(0).toUrl(), a); // the slow one came last
    // Red has arrived by now, so this also shows that a late download does not replace the newer
    // picture.
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(cache->image(a)->pixelColor(0, 0), QColor(Qt::red));
}

} // namespace
} // namespace krel::test
