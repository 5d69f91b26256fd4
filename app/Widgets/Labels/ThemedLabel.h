#pragma once

#include <QLabel>

namespace krel {

// A label in the theme's label colour, or its secondary label colour; taken once, at creation.
class ThemedLabel : public QLabel {
    Q_OBJECT
public:
    enum class Emphasis { Primary, Secondary };
    explicit ThemedLabel(const QString& text = {}, QWidget* parent = nullptr, Emphasis emphasis = Emphasis::Primary);
};

} // namespace krel
