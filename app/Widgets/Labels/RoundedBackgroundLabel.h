#pragma once

#include "Appearance/ThemeColor.h"

#include <QLabel>

#include <optional>

namespace krel {

// A label on an optional rounded background in a theme colour, resolved with the label's palette
// whenever it is drawn so that it follows the appearance.
class RoundedBackgroundLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 3;

    explicit RoundedBackgroundLabel(QWidget* parent = nullptr);

    const std::optional<ThemeColor>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<ThemeColor> color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ThemeColor> backgroundColor_;
};

} // namespace krel
