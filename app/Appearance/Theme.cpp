/*
 * Holds the interface's colours and line formats in one shared object and looks up its icons by
 * name. The colours come in three kinds: fixed values, names, and functions of the palette built
 * by the small helpers at the top. The constructor gathers them and wraps some in TextAttributes
 * for diff and merge lines. Icons take a separate path: image() checks a locked cache, then asks
 * the style or the compiled-in SVG files, pairing a light and a dark picture where it can. A
 * picture without a dark file may get one by recolouring in glyphIcon().
 */
#include "Appearance/Theme.h"

#include "Appearance/ApplicationResources.h"
#include "Appearance/NamedColors.h"
#include "Appearance/SvgDataIconEngine.h"
#include "Appearance/ThemedIconEngine.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStyle>

namespace krel {

namespace {

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(c.alphaF() * alpha);
    return c;
}

// This and the helpers like it wrap a function of the palette rather than a QColor, so the colour
// follows the palette it is resolved with, not the one in force when the Theme was built.
ThemeColor label()
{
    return ThemeColor::system([](const QPalette& p, bool) { return p.color(QPalette::WindowText); });
}
ThemeColor secondaryLabel()
{
    // The weaker labels are the same text colour made translucent, so they keep their relation to
    // it on light and dark windows alike.
    return ThemeColor::system([](const QPalette& p, bool) { return withAlpha(p.color(QPalette::WindowText), 0.55); });
}
ThemeColor tertiaryLabel()
{
    return ThemeColor::system([](const QPalette& p, bool) { return withAlpha(p.color(QPalette::WindowText), 0.3); });
}
ThemeColor controlText()
{
    // Text inside fields uses the palette's Text role, which pairs with Base; label() uses
    // WindowText, which pairs with Window.
    return ThemeColor::system([](const QPalette& p, bool) { return p.color(QPalette::Text); });
}
ThemeColor text() { return controlText(); }
ThemeColor textBackground()
{
    return ThemeColor::system([](const QPalette& p, bool) { return p.color(QPalette::Base); });
}
ThemeColor accent()
{
    return ThemeColor::system([](const QPalette& p, bool) { return p.color(QPalette::Highlight); });
}
ThemeColor separator()
{
    return ThemeColor::system([](const QPalette& p, bool) { return withAlpha(p.color(QPalette::WindowText), 0.15); });
}
ThemeColor secondarySelectedControl80()
{
    // No palette role is used, so each appearance needs its own grey; alpha 204 of 255 is 80
    // percent.
    return ThemeColor::system(
        [](const QPalette&, bool dark) { return dark ? QColor(70, 70, 70, 204) : QColor(220, 220, 220, 204); });
}
ThemeColor blue()
{
    return ThemeColor::system([](const QPalette&, bool dark) { return dark ? QColor(10, 132, 255) : QColor(0, 122, 255); });
}
ThemeColor rollover()
{
    return ThemeColor::system([](const QPalette& p, bool dark) {
        const QColor base = p.color(QPalette::Base);
        // The hover shade moves away from the base in the direction that has room: a base value of
        // 30 rises to 42 in the dark, and white, 255, drops to about 232 in the light.
        return dark ? base.lighter(140) : base.darker(110);
    });
}

// A single-colour picture is drawn in the light appearance's glyph grey, which on a dark window
// reads as disabled: in the dark appearance it is drawn in the dark glyph colour instead.
QIcon glyphIcon(const QString& path)
{
    QFile file(path);
    // An unreadable file leaves the bytes empty, the contains() test below then fails, and the
    // plain icon is returned.
    QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QString glyph = QStringLiteral("GlyphColor");
    const auto light = NamedColors::color(glyph, false), dark = NamedColors::color(glyph, true);
    // The recolouring is a plain text search. QColor::name() writes "#rrggbb" in lower case, so a
    // picture takes part only if its SVG spells the glyph colour just so; one with capitals or a
    // short form keeps a single look.
    if (!light || !dark || !svg.contains(light->name().toLatin1()))
        return QIcon(path);
    svg.replace(light->name().toLatin1(), dark->name().toLatin1());
    // The light half still reads the file by path while the dark half carries the changed bytes.
    // QIcon takes ownership of the engine it is given.
    return QIcon(new ThemedIconEngine(QIcon(path), QIcon(new SvgDataIconEngine(svg))));
}

TextAttributes background(const ThemeColor& color) { return {color, TextAttributes::Role::Background}; }
TextAttributes foreground(const ThemeColor& color) { return {color, TextAttributes::Role::Foreground}; }

} // namespace

// C++ builds a local static once even if several threads arrive together, so all callers get the
// same object.
const Theme& Theme::shared()
{
    static const Theme* theme = new Theme; // never released: views draw with it during exit
    return *theme;
}

// Judged from the window colour, not from a system setting: lightness runs from 0 to 255, so 127
// counts as dark and 128 as light.
bool Theme::isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

QIcon Theme::image(const QString& name)
{
    // One icon per name, so that views share the rendered pixmaps. Rows built on a worker ask for
    // theirs too; the style's own icons come from the main thread only.
    static QHash<QString, QIcon> cache;
    static QMutex cacheLock;
    // Held until the function returns, so a name asked for by two threads at once is loaded once.
    // QMutex is not recursive by default: nothing called from here may call image() again, or the
    // thread would wait for itself.
    const QMutexLocker locked(&cacheLock);
    if (const auto found = cache.constFind(name); found != cache.constEnd())
        return *found;
    QIcon icon;
    if (name == u"NSCaution" || name == u"NSFolder") {
        // QApplication::style() needs a widgets application; under another kind, or before one
        // exists, the icon stays null.
        if (qobject_cast<QApplication*>(QApplication::instance()))
            icon = QApplication::style()->standardIcon(name == u"NSCaution" ? QStyle::SP_MessageBoxWarning
                                                                            : QStyle::SP_DirIcon);
    } else {
        // Has to come before the exists() checks, which could otherwise miss files not yet
        // registered.
        loadApplicationResources();
        const QString path = QStringLiteral(":/Images/") + name + QStringLiteral(".svg");
        const QString darkPath = QStringLiteral(":/Images/") + name + QStringLiteral("Dark.svg");
        // A drawn dark picture wins over recolouring: "RevisionIcon" looks for RevisionIcon.svg
        // and RevisionIconDark.svg. The dark file alone is not enough, since both branches need
        // the light one.
        if (QFile::exists(path) && QFile::exists(darkPath))
            icon = QIcon(new ThemedIconEngine(QIcon(path), QIcon(darkPath)));
        else if (QFile::exists(path))
            icon = glyphIcon(path);
    }
    // A null icon is not kept, so a name that failed, for instance because no application existed
    // yet, is tried again next time.
    if (!icon.isNull())
        cache.insert(name, icon);
    return icon;
}

// Members are set up in the order the class declares them, whatever the order here, and the line
// formats at the end copy colour members, so those colours must be declared first. The string
// given to ThemeColor::named() is not always the member's name: diffDeletedColor uses
// "DiffRemovedColor" and the bisect colours use names that start with "ReferenceLabel", so
// renaming a member must leave its string alone.
Theme::Theme()
    : labelColor(label())
    , secondaryLabelColor(secondaryLabel())
    , tertiaryLabelColor(tertiaryLabel())
    , rebaseSquashGraphColor(ThemeColor::fixed(162,162,162))
    , filehistoryReferenceTextColor(ThemeColor::fixed(170,170,170))
    , mergeConflictBorderColor(accent())
    , mergeConflictBorderSelectedColor(ThemeColor::fixed(216,216,216))
    , secondarySelectedControlColor(secondarySelectedControl80())
    , commitDetailsDescriptionTextColor(label())
    , controlBorderColor(ThemeColor::named(QStringLiteral("ControlBorderColor")))
    , separatorColor(separator())
    , filterFieldPlaceholderColor(secondaryLabel())
    , viewBackgroundColor(ThemeColor::fixed(255,255,255))
    , textFieldTextColor(controlText())
    , textViewBackgroundColor(textBackground())
    , textViewTextColor(controlText())
    , textViewPlaceholderColor(tertiaryLabel())
    , checkboxTextColor(controlText())
    , sidebarSelectionBackgroundColor(ThemeColor::fixed(207,207,207))
    , sidebarHeaderTextColor(ThemeColor::fixed(109,113,113))
    , sidebarTextColor(ThemeColor::fixed(66,69,69))
    , sidebarInvertedTextColor(ThemeColor::fixed(230,230,230))
    , sidebarSelectedTextColor(ThemeColor::fixed(255,255,255))
    , sidebarUnfocusedSelectedTextColor(ThemeColor::fixed(66,69,69))
    , sidebarBadgeBackgroundColor(ThemeColor::fixed(147,147,147))
    , tableViewTextColor(label())
    , tableViewSelectedTextColor(ThemeColor::fixed(255,255,255))
    , tableViewUnfocusedSelectedTextColor(ThemeColor::fixed(1,1,1))
    , tableViewTooltipTextColor(ThemeColor::fixed(39,39,39))
    , tableViewText20Color(ThemeColor::fixed(85,85,85))
    , tableViewSelectedText20Color(ThemeColor::fixed(218,218,218))
    , tableViewText30Color(ThemeColor::fixed(136,136,136))
    , tableViewSelectedText30Color(ThemeColor::fixed(218,218,218))
    , tableViewUnreachableTextColor(ThemeColor::fixed(136,136,136))
    , tableViewSubtleTextColor(ThemeColor::fixed(85,85,85))
    , tableViewSubtleSelectedTextColor(ThemeColor::fixed(218,218,218))
    , tableViewAheadBadgeColor(blue())
    , recessedButtonColor(ThemeColor::fixed(170,170,170))
    , recessedButtonTextColor(label())
    , recessedButtonHoveredColor(rollover())
    , recessedButtonHoveredTextColor(label())
    , toolbarStatusTextColor(text())
    , fileListViewFolderTextColor(ThemeColor::fixed(114,117,119))
    , fileListViewFolderSelectedTextColor(ThemeColor::fixed(234,234,234))
    , codeSelectionBackgroundColor(ThemeColor::fixed(34,131,246,48))
    , errorHintTextColor(ThemeColor::fixed(0,132,0))
    , shellOutputNonImportantTextColor(ThemeColor::fixed(136,136,136))
    , shellOutputWarningTextColor(ThemeColor::fixed(255,144,0))
    , searchHighlightingBackgroundColor(ThemeColor::named(QStringLiteral("SearchHighlightingBackgroundColor")))
    , revisionSearchHighlightingBackgroundColor(ThemeColor::named(QStringLiteral("RevisionSearchHighlightingBackgroundColor")))
    , revisionSearchHighlightingFontColor(ThemeColor::named(QStringLiteral("RevisionSearchHighlightingFontColor")))
    , contentBackgroundColor(ThemeColor::named(QStringLiteral("ContentBackgroundColor")))
    , hyperlinkTextColor(ThemeColor::named(QStringLiteral("HyperlinkTextColor")))
    , tableViewBehindBadgeColor(ThemeColor::named(QStringLiteral("TableViewBehindBadgeColor")))
    , codeTextColor(ThemeColor::named(QStringLiteral("CodeTextColor")))
    , codeActiveChunkBorderColor(ThemeColor::named(QStringLiteral("CodeActiveChunkBorderColor")))
    , codeActiveChunkBackgroundColor(ThemeColor::named(QStringLiteral("CodeActiveChunkBackgroundColor")))
    , diffAlignmentColor(ThemeColor::named(QStringLiteral("DiffAlignmentColor")))
    , diffAddedColor(ThemeColor::named(QStringLiteral("DiffAddedColor")))
    , diffDeletedColor(ThemeColor::named(QStringLiteral("DiffRemovedColor")))
    , diffServiceColor(ThemeColor::named(QStringLiteral("DiffServiceFontColor")))
    , diffAddedHighlightColor(ThemeColor::named(QStringLiteral("DiffAddedHighlightBackgroundColor")))
    , diffRemovedHighlightColor(ThemeColor::named(QStringLiteral("DiffRemovedHighlightBackgroundColor")))
    , mergeRemovedColor(ThemeColor::named(QStringLiteral("MergeRemovedBackgroundColor")))
    , mergeAddedColor(ThemeColor::named(QStringLiteral("MergeAddedBackgroundColor")))
    , mergeLocalColor(ThemeColor::named(QStringLiteral("MergeLocalBackgroundColor")))
    , mergeRemoteColor(ThemeColor::named(QStringLiteral("MergeRemoteBackgroundColor")))
    , mergeUnmergedColor(ThemeColor::named(QStringLiteral("MergeUnmergedBackgroundColor")))
    , revisionListLabelTextColor(ThemeColor::named(QStringLiteral("RevisionListLabelTextColor")))
    , revisionListStashLabelTextColor(ThemeColor::named(QStringLiteral("RevisionListStashLabelTextColor")))
    , revisionListLocalBranchBackgroundColor(ThemeColor::named(QStringLiteral("RevisionListLocalBranchBackgroundColor")))
    , revisionListLocalBranchBorderColor(ThemeColor::named(QStringLiteral("RevisionListLocalBranchBorderColor")))
    , revisionListRemoteBranchBackgroundColor(ThemeColor::named(QStringLiteral("RevisionListRemoteBranchBackgroundColor")))
    , revisionListRemoteBranchBorderColor(ThemeColor::named(QStringLiteral("RevisionListRemoteBranchBorderColor")))
    , revisionListTagBackgroundColor(ThemeColor::named(QStringLiteral("RevisionListTagBackgroundColor")))
    , revisionListTagBorderColor(ThemeColor::named(QStringLiteral("RevisionListTagBorderColor")))
    , revisionListStashBackgroundColor(ThemeColor::named(QStringLiteral("RevisionListStashBackgroundColor")))
    , revisionListStashBorderColor(ThemeColor::named(QStringLiteral("RevisionListStashBorderColor")))
    , revisionListBisectGoodBackgroundColor(ThemeColor::named(QStringLiteral("ReferenceLabelBisectGoodBackgroundColor")))
    , revisionListBisectGoodBorderColor(ThemeColor::named(QStringLiteral("ReferenceLabelBisectGoodBorderColor")))
    , revisionListBisectBadBackgroundColor(ThemeColor::named(QStringLiteral("ReferenceLabelBisectBadBackgroundColor")))
    , revisionListBisectBadBorderColor(ThemeColor::named(QStringLiteral("ReferenceLabelBisectBadBorderColor")))
    , revisionListBisectSkipBackgroundColor(ThemeColor::named(QStringLiteral("ReferenceLabelBisectSkipBackgroundColor")))
    , revisionListBisectSkipBorderColor(ThemeColor::named(QStringLiteral("ReferenceLabelBisectSkipBorderColor")))
    , syntaxColorComment(ThemeColor::named(QStringLiteral("SyntaxCommentColor")))
    , syntaxColorString(ThemeColor::named(QStringLiteral("SyntaxStringColor")))
    , syntaxColorKeyword(ThemeColor::named(QStringLiteral("SyntaxKeywordColor")))
    , syntaxColorType(ThemeColor::named(QStringLiteral("SyntaxTypeColor")))
    , syntaxColorCommand(ThemeColor::named(QStringLiteral("SyntaxCommandColor")))
    , syntaxColorAttribute(ThemeColor::named(QStringLiteral("SyntaxAttributeColor")))
    , syntaxColorVariable(ThemeColor::named(QStringLiteral("SyntaxVariableColor")))
    , syntaxColorValue(ThemeColor::named(QStringLiteral("SyntaxValueColor")))
    , syntaxColorNumber(ThemeColor::named(QStringLiteral("SyntaxNumberColor")))
    , diffAlignmentLine(background(diffAlignmentColor))
    , diffAddedLine(background(diffAddedColor))
    , diffRemovedLine(background(diffDeletedColor))
    , diffAddedRange(background(diffAddedHighlightColor))
    , diffRemovedRange(background(diffRemovedHighlightColor))
    , diffServiceLine(foreground(diffServiceColor))
    , mergeRemovedLine(background(mergeRemovedColor))
    , mergeAddedLine(background(mergeAddedColor))
    , mergeLocalLine(background(mergeLocalColor))
    , mergeRemoteLine(background(mergeRemoteColor))
    , mergeUnmergedLine(background(mergeUnmergedColor))
{
}

} // namespace krel
