#pragma once

// The process of a suite gets a screen of 1,024 by 768, or of the size given (the offscreen
// platform's own is 800 by 600), when the run picks only that suite, as CTest runs each suite in
// a process of its own.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace krel::test {

class SmallScreen : public ::testing::Environment {
public:
    // `suite`: the suite's name, as the run's filter starts with it.
    explicit SmallScreen(std::string suite, int width = 1024, int height = 768)
        : suite_(std::move(suite) + "."), width_(width), height_(height)
    {
    }
    void SetUp() override
    {
        const std::string filter = GTEST_FLAG_GET(filter);
        if (QCoreApplication::instance() || qgetenv("QT_QPA_PLATFORM") != "offscreen" || filter.rfind(suite_, 0) != 0 ||
            !folder_.isValid())
            return;
        const QString path = folder_.filePath(QStringLiteral("screens.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                       .arg(width_)
                       .arg(height_)
                       .toUtf8());
        file.close();
        qputenv("QT_QPA_PLATFORM", QFile::encodeName(QStringLiteral("offscreen:configfile=") + path));
    }

private:
    const std::string suite_;
    const int width_;
    const int height_;
    QTemporaryDir folder_;
};

} // namespace krel::test
