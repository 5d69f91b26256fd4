#pragma once

#include <QApplication>

// The one QApplication of the interface benchmarks, on the offscreen platform unless told otherwise.
inline QApplication& benchApplication()
{
    static QApplication* app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "krel_ui_bench";
        static char* argv[] = { name, nullptr };
        return new QApplication(argc, argv);
    }();
    return *app;
}
