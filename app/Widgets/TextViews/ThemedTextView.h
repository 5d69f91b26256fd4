#pragma once

#include <QTextEdit>

// A text view whose background follows the appearance like ThemedView's.
class ThemedTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit ThemedTextView(QWidget* parent = nullptr);
};
