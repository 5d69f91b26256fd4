#pragma once

// One QApplication for the interface tests, on the offscreen platform unless told otherwise.

#include <QApplication>

#include <cstdlib>

namespace krel::test {

inline QApplication& uiApplication()
{
    static QApplication* app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "krel_ui_tests";
        static char* argv[] = {name, nullptr};
        auto* application = new QApplication(argc, argv);
        QApplication::setStyle(QStringLiteral("Fusion"));
        return application;
    }();
    return *app;
}

} // namespace krel::test
