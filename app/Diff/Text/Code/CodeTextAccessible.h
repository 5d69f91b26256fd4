#pragma once

class QObject;

namespace krel {

class CodeTextView;

// What a screen reader reads of a code view: its text, line by line, each line after the mark of
// its kind, and where the chosen line or the caret is, so that a diff or a conflict can be read
// and a line chosen for staging or for a merge is said.
void installCodeTextAccessible();

// Tells assistive tools that the caret or the chosen lines moved, and that the text changed.
void notifyCodeTextSelection(CodeTextView* view);
void notifyCodeTextContent(CodeTextView* view);

} // namespace krel
