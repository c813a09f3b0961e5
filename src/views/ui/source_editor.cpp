/*
 * SourceEditor sets up a QScintilla editor for viewing page sources: a fixed-pitch font, a
 * line-number margin, visible line ends and tabs, and a box shown for the full-width blank. Two
 * lexers are built once in the constructor and swapped by setStyleSheetHighlighting. Text goes in
 * and out as raw UTF-8 through Scintilla messages, and every position exchanged with callers is a
 * byte offset. Mouse moves, double clicks and leaving the widget are passed on to the base class
 * and reported as signals carrying byte positions.
 */
#include "views/ui/source_editor.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>

#include <QFontDatabase>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace corvane {
namespace {

QFont editorFont() {
    QFont font(QStringLiteral("Noto Sans Mono CJK JP"));
    // If the named font does not resolve to a fixed-pitch face, for example because it is not
    // installed, the system fixed font is used instead. Both cases end at 10 points.
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    return font;
}

void paintStyle(QsciLexer* lexer, int style, const QColor& colour, bool bold) {
    lexer->setColor(colour, style);
    if (bold) {
        // Starts from the style's current font, so only the weight changes while family and size
        // stay.
        QFont f = lexer->font(style);
        f.setBold(true);
        lexer->setFont(f, style);
    }
}

QsciLexer* makeHtmlLexer(QObject* parent, const QFont& font) {
    auto* lexer = new QsciLexerHTML(parent);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    // Resets the first 128 styles to black, so only the styles listed below get a colour.
    for (int style = 0; style < 128; ++style) lexer->setColor(Qt::black, style);
    const QColor purple(0x80, 0x00, 0x80), blue(Qt::blue), red(Qt::red), green(0x00, 0x80, 0x00);
    for (int style : {QsciLexerHTML::Tag, QsciLexerHTML::UnknownTag, QsciLexerHTML::XMLTagEnd})
        paintStyle(lexer, style, purple, true);
    for (int style : {QsciLexerHTML::Attribute, QsciLexerHTML::UnknownAttribute}) paintStyle(lexer, style, Qt::black, true);
    for (int style : {QsciLexerHTML::HTMLDoubleQuotedString, QsciLexerHTML::HTMLSingleQuotedString, QsciLexerHTML::HTMLValue})
        paintStyle(lexer, style, blue, false);
    for (int style : {QsciLexerHTML::Entity, QsciLexerHTML::SGMLEntity}) paintStyle(lexer, style, red, false);
    paintStyle(lexer, QsciLexerHTML::HTMLComment, green, false);
    return lexer;
}

QsciLexer* makeCssLexer(QObject* parent, const QFont& font) {
    auto* lexer = new QsciLexerCSS(parent);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    // Same reset for the CSS lexer, over its first 32 styles.
    for (int style = 0; style < 32; ++style) lexer->setColor(Qt::black, style);
    // Inside a rule block everything is blue.
    for (int style : {QsciLexerCSS::CSS1Property, QsciLexerCSS::CSS2Property, QsciLexerCSS::CSS3Property,
                      QsciLexerCSS::UnknownProperty, QsciLexerCSS::Value, QsciLexerCSS::Important,
                      QsciLexerCSS::ExtendedCSSProperty, QsciLexerCSS::SingleQuotedString})
        paintStyle(lexer, style, Qt::blue, false);
    paintStyle(lexer, QsciLexerCSS::DoubleQuotedString, Qt::red, false);
    paintStyle(lexer, QsciLexerCSS::Comment, QColor(0x00, 0x80, 0x00), false);
    paintStyle(lexer, QsciLexerCSS::AtRule, Qt::black, true);
    return lexer;
}

}  // namespace

SourceEditor::SourceEditor(QWidget* parent) : QsciScintilla(parent) {
    setUtf8(true);
    const QFont font = editorFont();
    setFont(font);
    htmlLexer_ = makeHtmlLexer(this, font);
    cssLexer_ = makeCssLexer(this, font);
    // HTML is the starting lexer, matching styleSheet_ being false.
    setLexer(htmlLexer_);
    setTabWidth(8);
    setIndentationsUseTabs(true);
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginLineNumbers(0, true);
    // The margin is as wide as six digits.
    setMarginWidth(0, QStringLiteral("000000"));
    // Margin 1 gets zero width, so only the number margin shows.
    setMarginWidth(1, 0);
    setEolVisibility(true);
    // Tabs as red arrows; blanks stay blank.
    setWhitespaceVisibility(QsciScintilla::WsVisible);
    setWhitespaceSize(0);
    setWhitespaceForegroundColor(Qt::red);
    SendScintilla(SCI_SETTABDRAWMODE, 0 /* SCTD_LONGARROW */);
    // A full-width blank is easy to miss: it shows as a small box.
    SendScintilla(SCI_SETREPRESENTATION, "\xE3\x80\x80", "\xE2\x96\xA1");
    setCaretLineVisible(false);
    setWrapMode(QsciScintilla::WrapNone);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
}

void SourceEditor::setStyleSheetHighlighting(bool styleSheet) {
    // Returns early when nothing changes, so the same lexer is never set twice.
    if (styleSheet == styleSheet_) return;
    styleSheet_ = styleSheet;
    setLexer(styleSheet ? cssLexer_ : htmlLexer_);
}

std::string SourceEditor::utf8Text() const {
    const long length = SendScintilla(SCI_GETLENGTH);
    // One extra byte holds the terminating NUL that SCI_GETTEXT writes; it is trimmed afterwards.
    // A 5-byte document uses a 6-byte buffer and returns 5 bytes.
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(length + 1), static_cast<void*>(out.data()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

void SourceEditor::setUtf8Text(const std::string& text) {
    // Undo collection is off while loading and the undo buffer is emptied, so undo cannot go back
    // to the previous document. The save point marks the loaded text as unmodified.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0);
    SendScintilla(SCI_SETTEXT, text.c_str());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
}

void SourceEditor::selectBytes(std::size_t begin, std::size_t end) {
    // begin and end are byte offsets; after selecting, the caret is scrolled into view.
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(begin), static_cast<long>(end));
    SendScintilla(SCI_SCROLLCARET);
}

std::size_t SourceEditor::caretByte() const {
    return static_cast<std::size_t>(SendScintilla(SCI_GETCURRENTPOS));
}

std::pair<std::size_t, std::size_t> SourceEditor::lineAndColumn(std::size_t position) const {
        const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    // Characters, not bytes: count the steps from the line's start.
    const long characters =
        SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), static_cast<long>(position));
    // Both values count from 1: a position at the start of the third line gives (3, 1).
    return {static_cast<std::size_t>(line) + 1, static_cast<std::size_t>(characters) + 1};
}

std::size_t SourceEditor::positionAt(const QPoint& point) const {
        const long p = SendScintilla(SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(point.x()),
                                       static_cast<long>(point.y()));
    // When no character is close to the point, Scintilla returns -1, which becomes the largest
    // size_t value.
    return p < 0 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(p);
}

void SourceEditor::mouseMoveEvent(QMouseEvent* event) {
    QsciScintilla::mouseMoveEvent(event);
    // The base class handles the move first, then the byte position under the pointer is emitted.
    emit pointerMoved(positionAt(event->position().toPoint()));
}

void SourceEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    // Listeners run before Scintilla's own double-click handling, such as its word selection.
    emit doubleClicked();
    QsciScintilla::mouseDoubleClickEvent(event);
}

void SourceEditor::leaveEvent(QEvent* event) {
    QsciScintilla::leaveEvent(event);
    emit pointerLeft();
}

void SourceEditor::wheelEvent(QWheelEvent* event) {
    // One line per notch, whatever the desktop's setting.
    const int notches = event->angleDelta().y() / 120;
    // Example: a delta of 240 gives 2 notches and scrolls up 2 lines. A delta under 120, as from a
    // fine-grained touchpad, or any held modifier goes to the base handler.
    if (notches == 0 || event->modifiers() != Qt::NoModifier) {
        QsciScintilla::wheelEvent(event);
        return;
    }
    // Scintilla's line count runs opposite to the wheel's sign, so positive notches scroll up.
    SendScintilla(SCI_LINESCROLL, 0UL, static_cast<long>(-notches));
    event->accept();
}

}  // namespace corvane
