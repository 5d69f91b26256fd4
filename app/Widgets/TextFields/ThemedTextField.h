#pragma once

#include <QLineEdit>

namespace krel {

// A text field in the theme's text-field colour; with `secure` it hides what is typed.
class ThemedTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ThemedTextField(QWidget* parent = nullptr, bool secure = false);
};

} // namespace krel
