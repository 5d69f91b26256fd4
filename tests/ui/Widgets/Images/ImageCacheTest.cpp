/*
 * Checks that ImageCache finds pictures by their exact address and that its memory count matches
 * what it holds, also when entries are replaced or stored from several threads at once.
 */
#include "Widgets/Images/ImageCache.h"
#include "ui/Hosting/PictureReplies.h"

#include <QImage>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace krel::test {
namespace {

TEST(ImageCache, KeysAreTheAddressesAsGivenAndAReplacementKeepsTheCostRight)
{
    ImageCache cache;
    const QUrl lower(QStringLiteral("http://127.0.0.1/a.png"));
    const QUrl upper(QStringLiteral("http://127.0.0.1/A.png"));
    const QUrl blank(QStringLiteral("http://127.0.0.1/a.png "));
    cache.setImage(solidPicture(Qt::red, 40, 40), lower);
    // The cost is four bytes a pixel: 40 by 40 gives 6400.
    EXPECT_EQ(cache.currentMemoryUsage(), 6400u);
    EXPECT_FALSE(cache.image(upper));
    EXPECT_FALSE(cache.image(blank));

    // Replacing an entry must take off the old cost before adding 10 * 5 * 4 = 200; otherwise the
    // count would reach 6600.
    cache.setImage(solidPicture(Qt::blue, 10, 5), lower);
    EXPECT_EQ(cache.currentMemoryUsage(), 200u);
    ASSERT_TRUE(cache.image(lower));
    EXPECT_EQ(cache.image(lower)->pixelColor(0, 0), QColor(Qt::blue));

    // A blank address is neither stored nor found.
    cache.setImage(solidPicture(Qt::green), QUrl(QStringLiteral("   ")));
    EXPECT_EQ(cache.currentMemoryUsage(), 200u);
    EXPECT_FALSE(cache.image(QUrl(QStringLiteral("   "))));
}

TEST(ImageCache, StoresFromManyThreadsKeepTheCostOfWhatIsStored)
{
    ImageCache cache;
    std::vector<QUrl> urls;
    for (int i = 0; i < 64; ++i)
        urls.push_back(QUrl(QStringLiteral("http://127.0.0.1/%1.png").arg(i)));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread stores its own width, costing 4, 8, 12 or 16 bytes, so a lost update
            // shows up in the total.
            const QImage picture = solidPicture(Qt::red, t + 1, 1);
            for (int round = 0; round < 200; ++round)
                for (const QUrl& url : urls) {
                    cache.setImage(picture, url);
                    EXPECT_TRUE(cache.image(url));
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Which thread stored last is open for each address, so the expected sum is read from the
    // cache after all threads have ended. It lies between 256 and 1024 bytes.
    quint64 stored = 0;
    for (const QUrl& url : urls)
        stored += ImageCache::cost(*cache.image(url));
    EXPECT_EQ(cache.currentMemoryUsage(), stored);
}

} // namespace
} // namespace krel::test
