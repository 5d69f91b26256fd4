#pragma once

// Screenshots kept under the build folder as artefacts of the test run.

#include "ui/Palettes.h"

#include <QDir>
#include <QImage>
#include <QWidget>

namespace krel::test {

inline QString screenshotFolder()
{
    const QString folder = QDir(QString(QT_TESTCASE_BUILDDIR)).filePath("screenshots");
    QDir().mkpath(folder);
    return folder;
}

// Saves the widget in the light and the dark palette as "<name>-light.png" and "<name>-dark.png".
inline bool saveScreenshotsInBothPalettes(QWidget& widget, const QString& name)
{
    for (const auto& [appearance, palette] : {std::pair{"light", lightPalette()}, std::pair{"dark", darkPalette()}}) {
        widget.setPalette(palette);
        const QImage image = widget.grab().toImage();
        if (image.isNull() || !image.save(screenshotFolder() + "/" + name + "-" + appearance + ".png"))
            return false;
    }
    return true;
}

} // namespace krel::test
