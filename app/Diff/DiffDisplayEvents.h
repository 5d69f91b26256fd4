#pragma once

#include <QObject>
#include <QVariant>

namespace krel {

// What every diff view hears when a display setting of the diffs changes. The setting itself is
// a user default; a view ignores the value that comes with the signal and reads the default.
class DiffDisplayEvents : public QObject {
    Q_OBJECT
public:
    static DiffDisplayEvents& shared();

signals:
    void diffLayoutModeChanged(bool sideBySide);
    void diffIgnoreWhitespacesChanged(bool on);
    void diffContextSizeChanged(const QVariant& value); // the new size, or the entire-file flag
    void diffTextViewWordWrapChanged(bool on);
    void diffShowHiddenSymbolsChanged(bool on);
    void imageDiffHighlightPixelsChanged(bool on);
    void diffFontChanged();
    void diffDisableSyntaxHighlightingChanged();
    void diffShowChangeMarksChanged();
};

} // namespace krel
