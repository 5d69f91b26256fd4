#pragma once

#include <QTextEdit>

namespace krel {

// A text view whose background follows the appearance like ThemedView's.
class ThemedTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit ThemedTextView(QWidget* parent = nullptr);
};

} // namespace krel
