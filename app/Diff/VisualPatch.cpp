/*
 * Turns a rendered diff into text plus Qt format ranges that a text view can show directly. Both
 * factories first let the renderer produce text and style spans, then build a table of one
 * finished format per style, and finally look up each span's format in that table. The theme
 * colours are resolved against the given palette at that moment, so a changed palette or base
 * format calls for a new patch.
 */
#include "Diff/VisualPatch.h"

#include "Appearance/Theme.h"

#include <array>

namespace krel {

namespace {

// One format per style, the base underneath; a changed range keeps its row's look beneath it.
using StyleFormats = std::array<QTextCharFormat, 6>;

StyleFormats styleFormats(const QTextCharFormat& base, const QPalette& palette)
{
    const Theme& theme = Theme::shared();
    // Later layers win: where the line and the range both set a background, the range's stays,
    // while a property set only by the line survives.
    auto over = [&](std::initializer_list<const TextAttributes*> layers) {
        QTextCharFormat format = base;
        for (const TextAttributes* layer : layers)
            format.merge(layer->format(palette));
        return format;
    };
    // The style's numeric value is the index, so each style must lie between 0 and 5. A new style
    // needs a larger array and its own entry here, or the lookup in attributed runs past the end.
    StyleFormats formats;
    formats[size_t(DiffStyle::serviceLine)] = over({&theme.diffServiceLine});
    formats[size_t(DiffStyle::removedLine)] = over({&theme.diffRemovedLine});
    formats[size_t(DiffStyle::addedLine)] = over({&theme.diffAddedLine});
    formats[size_t(DiffStyle::alignmentLine)] = over({&theme.diffAlignmentLine});
    formats[size_t(DiffStyle::removedRange)] = over({&theme.diffRemovedLine, &theme.diffRemovedRange});
    formats[size_t(DiffStyle::addedRange)] = over({&theme.diffAddedLine, &theme.diffAddedRange});
    return formats;
}

// Takes the rendered text over by move, so the caller's object must not be used for its text or
// index afterwards.
VisualPatch attributed(RenderedDiffText&& rendered, const QTextCharFormat& base, const StyleFormats& formats)
{
    // Only the text and the index are moved out; the spans stay in `rendered` and are still read
    // below.
    VisualPatch patch{std::move(rendered.text), base, {}, std::move(rendered.visualDiff)};
    patch.formats.reserve(qsizetype(rendered.spans.size()));
    // Spans have a start and an end, Qt wants a start and a length: a span from 10 to 15 becomes
    // start 10, length 5.
    for (const DiffStyleSpan& span : rendered.spans)
        patch.formats.append({int(span.range.start), int(span.range.size()), formats[size_t(span.style)]});
    return patch;
}

} // namespace

VisualPatch VisualPatch::makeUnified(const DiffPtr& diff, const QTextCharFormat& baseFormat, bool entireFile,
                                     VisualDiff::Location location, const QPalette& palette)
{
    return attributed(VisualDiffRenderer::unified(diff, entireFile, location), baseFormat,
                      styleFormats(baseFormat, palette));
}

std::pair<VisualPatch, VisualPatch> VisualPatch::makeSideBySide(const DiffPtr& diff, const QTextCharFormat& baseFormat,
                                                                bool entireFile, VisualDiff::Location location,
                                                                const QPalette& palette)
{
    auto [oldSide, newSide] = VisualDiffRenderer::sideBySide(diff, entireFile, location);
    // Built once and used for both sides, as the formats depend on the base and palette, not on
    // the side.
    const StyleFormats formats = styleFormats(baseFormat, palette);
    return {attributed(std::move(oldSide), baseFormat, formats), attributed(std::move(newSide), baseFormat, formats)};
}

} // namespace krel
