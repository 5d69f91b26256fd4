#pragma once

#include <QWidget>

namespace krel {

// A plain background that follows the appearance: the control background in light, the
// under-page background in dark.
class ThemedView : public QWidget {
    Q_OBJECT
public:
    explicit ThemedView(QWidget* parent = nullptr);
    static QColor backgroundColor(const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace krel
