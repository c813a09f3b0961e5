/*
 * Drives the preview's edit mode in two directions. A constant table of tool bar commands, built
 * by small constexpr helpers, feeds script builders; each script returns a string of "1"/"0"
 * characters that the parse functions read back by position. Saving runs the other way:
 * parseEditedSource splits the result of editedSourceScript, and a small tag scanner (nextMarkup,
 * readStartTag, elementEnd) finds and removes what the preview added. withCrLf and targetOf then
 * prepare the text and its character set. saveEditedPage reads the file's first bytes before
 * overwriting it, so that a UTF-8 mark survives the save.
 */
#include "views/page_edit.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/ascii.h"
#include "common/encoding.h"
#include "common/error.h"
#include "common/json_string.h"
#include "common/percent_encoding.h"
#include "common/replace_file.h"
#include "url/url_parts.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

using V = EditValue;
using A = EditAction;

// A command issued by script. The fields not set here keep their defaults (EditAction::Script, no
// insertHtml, no undo reporting), and the helpers below change them on a copy.
constexpr EditCommand run(std::string_view caption, std::string_view command, bool asksFirst,
                          V value = V::None) {
    EditCommand c;
    c.caption = caption;
    c.command = command;
    c.asksFirst = asksFirst;
    c.value = value;
    return c;
}

// The engine has no command for these form elements, frames and
// marquees; the element is what the old command put in.
constexpr EditCommand insert(std::string_view caption, std::string_view command, bool asksFirst,
                             std::string_view html) {
    // Caption and command name stay as listed, so findEditCommand still finds the entry by either
    // one. editCommandScript sends "insertHTML" with `html` in place of the command.
    EditCommand c = run(caption, command, asksFirst);
    c.insertHtml = html;
    return c;
}

// Makes the command's script append the undo flag, and with `redo` the redo flag as well. The
// result then grows from one character to two or three.
constexpr EditCommand reporting(EditCommand c, A action, bool redo = false) {
    c.action = action;
    c.reportsUndo = true;
    c.reportsRedo = redo;
    return c;
}

constexpr EditCommand withHint(EditCommand c, std::string_view hint) {
    c.hint = hint;
    return c;
}

// The script first calls ctl(), and issues nothing while a lone image or control is selected.
constexpr EditCommand outsideControls(EditCommand c) {
    c.skipsControlSelection = true;
    return c;
}

// Tool bar order. findEditCommand returns the first entry that matches, so an earlier entry hides
// any later one with the same caption, hint or command.
constexpr std::array kCommands{
    run("左寄せ", "JustifyLeft", true),
    run("中央寄せ", "JustifyCenter", true),
    run("右寄せ", "JustifyRight", true),
    reporting(run("イメージの挿入", "InsertImage", true, V::Address), A::Script),
    run("ハイパーリンクの挿入", "CreateLink", true, V::Address),
    run("パイパーリンクの削除", "Unlink", false),
    run("水平線", "InsertHorizontalRule", false),
    run("パラグラフ", "InsertParagraph", false),
    run("番号付きリスト", "InsertOrderedList", false),
    run("番号無しリスト", "InsertUnorderedList", false),
    insert("インラインフレーム", "InsertIFrame", false, "<iframe></iframe>"),
    insert("マーキー", "InsertMarquee", false, "<marquee></marquee>"),
    insert("フィールドセット", "InsertFieldset", false, "<fieldset></fieldset>"),
    insert("エディットボックス", "InsertInputText", true, "<input type=\"text\">"),
    insert("ボタン", "InsertInputButton", true, "<input type=\"button\">"),
    insert("コンボボックス", "InsertSelectDropdown", true, "<select></select>"),
    insert("リストボックス", "InsertSelectListbox", true, "<select size=\"2\"></select>"),
    insert("チェックボックス", "InsertInputCheckbox", true, "<input type=\"checkbox\">"),
    insert("ラジオボタン", "InsertInputRadio", true, "<input type=\"radio\">"),
    insert("テキストエリア", "InsertTextarea", true, "<textarea></textarea>"),
    insert("パスワード", "InsertInputPassword", true, "<input type=\"password\">"),
    insert("送信ボタン", "InsertInputSubmit", true, "<input type=\"submit\">"),
    insert("リセットボタン", "InsertInputReset", true, "<input type=\"reset\">"),
    insert("イメージボタン", "InsertInputImage", true, "<input type=\"image\">"),
    insert("隠しフィールド", "InsertInputHidden", true, "<input type=\"hidden\">"),
    run("太字", "Bold", true),
    run("斜体", "Italic", true),
    run("下線", "Underline", true),
    withHint(run("表面色", "ForeColor", false, V::Colour), "文字色"),
    run("背景色", "BackColor", false, V::Colour),
    outsideControls(run(pageedit::kFontSizeHint, "FontSize", true, V::FontSize)),
    outsideControls(run(pageedit::kFontHint, "FontName", true, V::FontName)),
    reporting(run("切り取り", "Cut", false), A::Cut),
    [] {
        // Copy uses the page's own action like Cut and Paste. It sets no reporting, so its script
        // result is a single character.
        EditCommand c = run("コピー", "Copy", false);
        c.action = A::Copy;
        return c;
    }(),
    reporting(run("貼り付け", "Paste", false), A::Paste),
    reporting(run("削除", "Delete", false), A::Script),
    reporting(run("元に戻す", "Undo", false), A::Undo, true),
    reporting(run("繰り返し", "Redo", false), A::Redo, true),
};

// queryCommandEnabled throws in some engines for a name they do not know.
constexpr std::string_view kEnabledFunction =
    "function on(c){try{return d.queryCommandEnabled(c)}catch(e){return false}}";

// The engine has no control selection: one image or form element selected
// alone as a range stands for it.
constexpr std::string_view kControlFunction =
    "function ctl(){var s=d.getSelection();if(!s||s.rangeCount!==1)return false;"
    "var r=s.getRangeAt(0);if(r.startContainer!==r.endContainer||r.endOffset-r.startOffset!==1)return false;"
    "var n=r.startContainer.childNodes[r.startOffset];"
    "return !!n&&n.nodeType===1&&/^(IMG|INPUT|SELECT|TEXTAREA|BUTTON|IFRAME|OBJECT|EMBED|HR|MARQUEE|TABLE)$/"
    ".test(n.nodeName)}";

// Wraps a script test in an expression that yields "1" or "0". The scripts join these with "+"
// into one result string, one character per answer.
std::string flag(std::string_view test) { return "(" + std::string(test) + "?\"1\":\"0\")"; }

// --- Serialised source -----------------------------------------------

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// Only ASCII letters count. nextMarkup therefore treats a "<" followed by a digit, a blank or a
// non-ASCII byte as text.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// begin includes the blanks before the attribute, so restoredImageTag can cut the attribute out
// whole, or put " src=..." in its place, without leaving extra spaces.
struct Attribute {
    std::string_view name;
    std::string_view value;  // raw, references not resolved
    char quote = 0;          // '"', '\'' or 0
    size_t begin = 0;        // of the blank before it
    size_t end = 0;
};

// begin and end are byte offsets into the scanned text, and name and the attributes are views into
// it, so that text must outlive the Markup.
struct Markup {
    enum Kind { None, Comment, Start, End } kind = None;
    size_t begin = 0;
    size_t end = 0;  // after the closing ">"
    std::string_view name;
    std::vector<Attribute> attributes;
    bool selfClosing = false;

    // The first attribute with the name, compared without case; later duplicates are never
    // returned.
    const Attribute* attribute(std::string_view n) const {
        for (const auto& a : attributes)
            if (equalsNoCase(a.name, n)) return &a;
        return nullptr;
    }
};

size_t skipSpaces(std::string_view s, size_t i) {
    while (i < s.size() && isSpace(s[i])) ++i;
    return i;
}

// A tag name stops at a blank, "/" or ">": "<br/>" gives "br".
size_t nameEnd(std::string_view s, size_t i) {
    while (i < s.size() && !isSpace(s[i]) && s[i] != '/' && s[i] != '>') ++i;
    return i;
}

// Reads a start tag from `at` (its "<"); the tag's end is npos when it is
// cut off.
void readStartTag(std::string_view s, size_t at, Markup& m) {
    m.kind = Markup::Start;
    // The name runs from after "<" to the first blank, "/" or ">": for "<img src=x>" it is "img".
    size_t i = nameEnd(s, at + 1);
    m.name = s.substr(at + 1, i - at - 1);
    for (;;) {
        // Remembered before the blanks are skipped, so that the next attribute's begin covers
        // them.
        const size_t before = i;
        i = skipSpaces(s, i);
        // Running out of text before ">" means the tag is cut off; npos tells nextMarkup to report
        // nothing for it.
        if (i >= s.size()) {
            m.end = std::string_view::npos;
            return;
        }
        if (s[i] == '>') {
            m.end = i + 1;
            return;
        }
        // A "/" is skipped wherever it stands. It makes the tag self-closing only when ">" follows
        // at once: "<br/>" is self-closing, "<a / href=x>" is not.
        if (s[i] == '/') {
            m.selfClosing = i + 1 < s.size() && s[i + 1] == '>';
            ++i;
            continue;
        }
        Attribute a;
        a.begin = before;
        size_t n = i + 1;  // a first "=" belongs to the name
        while (n < s.size() && !isSpace(s[n]) && s[n] != '/' && s[n] != '>' && s[n] != '=') ++n;
        a.name = s.substr(i, n - i);
        i = skipSpaces(s, n);
        // An "=" after optional blanks starts a value: "a = 'b'" reads name "a", value "b" and
        // quote "'".
        if (i < s.size() && s[i] == '=') {
            i = skipSpaces(s, i + 1);
            if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                a.quote = s[i];
                const size_t close = s.find(a.quote, i + 1);
                // With no closing quote the whole tag counts as cut off, even if a ">" appears
                // later in the text.
                if (close == std::string_view::npos) {
                    m.end = std::string_view::npos;
                    return;
                }
                a.value = s.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                // An unquoted value runs to a blank or ">"; a "/" stays in it, so "src=a/b>" keeps
                // "a/b".
                size_t v = i;
                while (v < s.size() && !isSpace(s[v]) && s[v] != '>') ++v;
                a.value = s.substr(i, v - i);
                i = v;
            }
        } else {
            // An attribute without "=", such as "disabled", keeps an empty value and quote 0.
            i = n;
        }
        a.end = i;
        m.attributes.push_back(a);
    }
}

// The next comment, start tag or end tag at or after `from`.
Markup nextMarkup(std::string_view s, size_t from) {
    Markup m;
    // Each "<" is tried in turn. One that starts none of the cases below is text, and the search
    // moves past it.
    for (size_t lt = s.find('<', from); lt != std::string_view::npos; lt = s.find('<', lt + 1)) {
        // A "<" as the last character can start nothing.
        if (lt + 1 >= s.size()) break;
        const char c = s[lt + 1];
        m.begin = lt;
        // A comment runs to "-->", or to the end of the text when it is not closed.
        if (s.compare(lt, 4, "<!--") == 0) {
            const size_t close = s.find("-->", lt + 4);
            m.kind = Markup::Comment;
            m.end = close == std::string_view::npos ? s.size() : close + 3;
            return m;
        }
        // Doctypes, processing instructions and any other "<!" are handled as comments that run to
        // the next ">".
        if (c == '!' || c == '?') {
            const size_t close = s.find('>', lt);
            m.kind = Markup::Comment;
            m.end = close == std::string_view::npos ? s.size() : close + 1;
            return m;
        }
        // An end tag needs a letter after "</". Anything between its name and ">" is passed over
        // by searching for ">".
        if (c == '/' && lt + 2 < s.size() && isAlpha(s[lt + 2])) {
            m.kind = Markup::End;
            m.name = s.substr(lt + 2, nameEnd(s, lt + 2) - lt - 2);
            const size_t close = s.find('>', lt);
            m.end = close == std::string_view::npos ? s.size() : close + 1;
            return m;
        }
        if (isAlpha(c)) {
            readStartTag(s, lt, m);
            // A cut-off start tag yields kind None. The callers' loops stop there, and the rest of
            // the text is copied unchanged.
            if (m.end == std::string_view::npos) return Markup{};
            return m;
        }
    }
    return Markup{};
}

// Elements whose content is serialised as it stands, so markup in it is
// only text.
bool isRawText(std::string_view name) {
    // after() skips the content of these elements, so a "<b>" inside a script is not read as a
    // tag.
    for (std::string_view raw : {"script", "style", "xmp", "iframe", "noembed", "noframes", "noscript", "plaintext"})
        if (equalsNoCase(name, raw)) return true;
    return false;
}

// These have no end tag, so elementEnd ends them at their start tag.
bool isVoid(std::string_view name) {
    for (std::string_view v : {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img",
                               "input", "keygen", "link", "meta", "param", "source", "track", "wbr"})
        if (equalsNoCase(name, v)) return true;
    return false;
}

// Where the content of a raw-text element ends: its end tag, or the end.
size_t rawTextEnd(std::string_view s, size_t from, std::string_view name) {
    // The name is compared without case against the name.size() bytes after "</". The returned
    // offset is that "<", so the next nextMarkup reads the end tag itself.
    for (size_t i = s.find("</", from); i != std::string_view::npos; i = s.find("</", i + 2)) {
        if (equalsNoCase(s.substr(i + 2, name.size()), name)) return i;
    }
    return s.size();
}

// Where the next markup search goes on after `m`.
size_t after(std::string_view s, const Markup& m) {
    // A self-closing raw-text tag such as "<script/>" opens no content, so nothing is skipped
    // after it.
    if (m.kind == Markup::Start && !m.selfClosing && isRawText(m.name)) return rawTextEnd(s, m.end, m.name);
    return m.end;
}

// The end of the element that `start` opens, after its end tag.
size_t elementEnd(std::string_view s, const Markup& start) {
    // Counts nested start tags of the same name. In "<div><div></div></div>" the first end tag
    // brings depth to 1 and the second to 0, and the offset after that second one is returned.
    // Without a matching end tag the element runs to the end of the text.
    if (start.selfClosing || isVoid(start.name)) return start.end;
    int depth = 1;
    size_t i = after(s, start);
    for (Markup m = nextMarkup(s, i); m.kind != Markup::None; m = nextMarkup(s, i)) {
        if (m.kind == Markup::Start && !m.selfClosing && equalsNoCase(m.name, start.name)) ++depth;
        if (m.kind == Markup::End && equalsNoCase(m.name, start.name) && --depth == 0) return m.end;
        i = after(s, m);
    }
    return s.size();
}

// Splits the class value at blanks and compares each token exactly, with case: "x corvx-search"
// matches, "corvx-search2" does not.
bool hasClass(const Markup& m, std::string_view cls) {
    const Attribute* a = m.attribute("class");
    if (!a) return false;
    std::string_view v = a->value;
    size_t i = 0;
    while (i < v.size()) {
        while (i < v.size() && isSpace(v[i])) ++i;
        size_t j = i;
        while (j < v.size() && !isSpace(v[j])) ++j;
        if (v.substr(i, j - i) == cls) return true;
        i = j;
    }
    return false;
}

// The image tag with its kept address back in "src" and the keeping
// attribute gone.
std::string restoredImageTag(std::string_view s, const Markup& m, const Attribute& kept) {
    std::string value(kept.value);
    // A value read from single quotes or without quotes may contain a double quote. It becomes
    // &quot; because the new src is written in double quotes; a double-quoted value cannot hold
    // one.
    if (kept.quote != '"') {
        std::string escaped;
        for (char c : value) escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
        value = std::move(escaped);
    }
    // The leading blank stands in for the blanks that the replaced attribute's begin covered.
    const std::string src = " src=\"" + value + "\"";
    const Attribute* old = m.attribute("src");
    std::string out;
    size_t copied = m.begin;
    // Both the kept attribute and any old src are cut out. The new src takes the old src's place,
    // or the kept attribute's place when there was no src. '<img src="" data-corvx-src="a.png">'
    // becomes '<img src="a.png">'.
    for (const auto& a : m.attributes) {
        const bool replace = &a == old || (!old && &a == &kept);
        if (&a != &kept && &a != old) continue;
        out.append(s.substr(copied, a.begin - copied));
        if (replace) out += src;
        copied = a.end;
    }
    out.append(s.substr(copied, m.end - copied));
    return out;
}

// --- Character sets ---------------------------------------------------

struct Target {
    // encoding is the converter's name; mark is the byte-order mark written before the text, empty
    // for most sets.
    std::string encoding;
    std::string_view mark;
};

// The iconv name for the browser's name of a character set. Shift_JIS is
// written as code page 932 and EUC-JP with its vendor rows, so that what
// the browser read from the file goes back as the same bytes.
Target targetOf(std::string_view charset) {
    // A document with no reported set is written as UTF-8.
    if (charset.empty() || equalsNoCase(charset, "UTF-8") || equalsNoCase(charset, "utf8")) return {"UTF-8", {}};
    for (std::string_view sjis : {"Shift_JIS", "shift-jis", "sjis", "x-sjis", "windows-31j", "ms_kanji", "cp932"})
        if (equalsNoCase(charset, sjis)) return {"CP932", {}};
    if (equalsNoCase(charset, "EUC-JP") || equalsNoCase(charset, "x-euc-jp")) return {"EUC-JP-MS", {}};
    // Plain "UTF-16" is written little-endian.
    if (equalsNoCase(charset, "UTF-16") || equalsNoCase(charset, "UTF-16LE")) return {"UTF-16LE", "\xFF\xFE"};
    if (equalsNoCase(charset, "UTF-16BE")) return {"UTF-16BE", "\xFE\xFF"};
    if (equalsNoCase(charset, "x-mac-cyrillic")) return {"MAC-CYRILLIC", {}};
    if (equalsNoCase(charset, "ISO-8859-8-I")) return {"ISO-8859-8", {}};
    // Names for reading only: nothing can be written back in them.
    if (equalsNoCase(charset, "replacement") || equalsNoCase(charset, "x-user-defined"))
        throw Error("この文字コードでは保存できません: " + std::string(charset));
    // Any other name goes to the converter unchanged.
    return {std::string(charset), {}};
}

// CR, LF and CR LF each become one CR LF: "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n".
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    // Every line is ended, the last one too.
    if (!out.empty() && !out.ends_with("\r\n")) out += "\r\n";
    return out;
}

}  // namespace

// The span views the static table, so it and the pointers from findEditCommand stay valid for the
// program's whole run.
std::span<const EditCommand> editCommands() { return kCommands; }

// Each entry is checked by caption, then hint, then command name, in table order. An entry's empty
// hint is never compared.
const EditCommand* findEditCommand(std::string_view captionOrCommand) {
    for (const auto& c : kCommands)
        if (c.caption == captionOrCommand || (!c.hint.empty() && c.hint == captionOrCommand) ||
            c.command == captionOrCommand)
            return &c;
    return nullptr;
}

// Values outside the range go to the nearest bound: 0 gives 1, 9 gives 7.
int fontSizeValue(int fieldValue) { return std::clamp(fieldValue, 1, 7); }

// Example: (255, 128, -5) gives "#FF8000", since -5 is clamped to 0.
std::string colourValue(int red, int green, int blue) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "#";
    for (int part : {red, green, blue}) {
        const int v = std::clamp(part, 0, 255);
        out += kHex[v >> 4];
        out += kHex[v & 15];
    }
    return out;
}

// The script is one function expression that is called at once; its return value is the result
// text.
std::string editCommandScript(const EditCommand& command, std::string_view value) {
    std::string s = "(function(){var d=document;";
    s += kEnabledFunction;
    s += ";";
    if (command.action == EditAction::Script) {
        const bool inserts = !command.insertHtml.empty();
        // Names and values become script string literals, so quotes and backslashes in them keep
        // their meaning as text.
        const std::string name = jsonStringLiteral(inserts ? std::string_view("insertHTML") : command.command);
        // A value is sent only when the command takes one; otherwise the argument is an empty
        // string.
        const std::string argument = jsonStringLiteral(
            inserts ? command.insertHtml : (command.value == EditValue::None ? std::string_view() : value));
        if (command.skipsControlSelection) {
            s += kControlFunction;
            s += ";";
        }
        // ran stays false when the condition fails or execCommand throws; otherwise it takes
        // execCommand's own return value.
        s += "var c=" + name + ",v=" + argument + ",ran=false;try{if(";
        s += command.skipsControlSelection ? "!ctl()" : "true";
        if (command.asksFirst) s += "&&on(c)";
        s += ")ran=d.execCommand(c,false,v)}catch(e){}";
    } else {
        // Done by the page's action before this runs.
        s += "var ran=true;";
    }
    // Undo gives for example "110": it ran, undo is still enabled, redo is not.
    s += "return " + flag("ran");
    if (command.reportsUndo) s += "+" + flag("on(\"undo\")");
    if (command.reportsRedo) s += "+" + flag("on(\"redo\")");
    s += "})()";
    return s;
}

// "1" sets only ran, and "10" also sets undoEnabled to false. A result that does not start with
// '1', an empty one included, means the command did not run.
EditOutcome parseEditOutcome(std::string_view result) {
    EditOutcome o;
    o.ran = !result.empty() && result[0] == '1';
    if (result.size() > 1) o.undoEnabled = result[1] == '1';
    if (result.size() > 2) o.redoEnabled = result[2] == '1';
    return o;
}

// One flag per command, in order. The leading "" makes the sum a string, so with no commands the
// result is empty.
std::string commandsEnabledScript(std::span<const std::string_view> commands) {
    std::string s = "(function(){var d=document;";
    s += kEnabledFunction;
    s += ";return \"\"";
    for (auto c : commands) s += "+" + flag("on(" + jsonStringLiteral(c) + ")");
    s += "})()";
    return s;
}

// A shorter result leaves the remaining answers false; extra characters are ignored.
std::vector<bool> parseCommandsEnabled(std::string_view result, std::size_t count) {
    std::vector<bool> on(count, false);
    for (size_t i = 0; i < count && i < result.size(); ++i) on[i] = result[i] == '1';
    return on;
}

// The first line of the result is the character set and the rest is the top-level nodes joined by
// LF. A doctype has no outerHTML, so it is rebuilt from name, publicId and systemId, with SYSTEM
// only when there is no public id. Text nodes and other node types at the top are left out.
std::string editedSourceScript() {
    // Blanks between the top nodes are not in the document; a line end
    // stands for them.
    return "(function(){var d=document,o=[];for(var n=d.firstChild;n;n=n.nextSibling){"
           "if(n.nodeType===10){var t=\"<!DOCTYPE \"+n.name;"
           "if(n.publicId)t+=\" PUBLIC \\\"\"+n.publicId+\"\\\"\";"
           "if(n.systemId)t+=(n.publicId?\"\":\" SYSTEM\")+\" \\\"\"+n.systemId+\"\\\"\";o.push(t+\">\")}"
           "else if(n.nodeType===1)o.push(n.outerHTML);"
           "else if(n.nodeType===8)o.push(\"<!--\"+n.data+\"-->\")}"
           "return d.characterSet+\"\\n\"+o.join(\"\\n\")})()";
}

// Splits at the first LF: the set's name holds none, the source may hold many. Without an LF the
// whole result is the set and the source is empty.
EditedSource parseEditedSource(std::string_view result) {
    const size_t lf = result.find('\n');
    if (lf == std::string_view::npos) return {std::string(result), {}};
    return {std::string(result.substr(0, lf)), std::string(result.substr(lf + 1))};
}

std::optional<fs::path> editSavePath(std::string_view documentAddress) {
    std::string_view a = documentAddress;
    // Cut before decoding: an escaped "#" belongs to the file's name.
    const size_t hash = a.find('#');
    // A "#" as the first character is kept as part of the name.
    if (hash != std::string_view::npos && hash > 0) a = a.substr(0, hash);
    std::string path;
    if (a.starts_with("file://")) {
        // The browser loads a local file without its query.
        a = a.substr(0, a.find('?'));
        path = percentDecode(localPathOf(a));
    } else {
        path = std::string(a);
    }
    // An http or https address names no local file.
    if (path.starts_with("http")) return std::nullopt;
    // "file://host/..." names a share this system cannot reach; a relative
    // path would depend on the working folder.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return std::nullopt;
    std::error_code ec;
    // is_regular_file follows symbolic links, so a link to a file counts. Through `ec` a missing
    // file or a refused look-up reads as false instead of throwing.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    return fs::path(path);
}

std::string withoutProgramAdditions(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    size_t copied = 0;
    // Mirrors the open spans, so each "</span>" is dropped only when its own start tag was a
    // highlight. In "<span class=corvx-search>a<span>b</span></span>" the inner pair stays and the
    // outer pair goes.
    std::vector<bool> openSpans;  // true for a highlight
    // Copies the text kept since the last drop up to `from`, then skips to `to`.
    auto drop = [&](size_t from, size_t to) {
        out.append(html.substr(copied, from - copied));
        copied = to;
    };
    size_t i = 0;
    for (Markup m = nextMarkup(html, i); m.kind != Markup::None; m = nextMarkup(html, i)) {
        // The position is advanced before the markup is handled, so raw-text content is never
        // scanned for tags.
        i = after(html, m);
        // An end span with no open span is kept as it stands.
        if (m.kind == Markup::End && equalsNoCase(m.name, "span") && !openSpans.empty()) {
            const bool highlight = openSpans.back();
            openSpans.pop_back();
            if (highlight) drop(m.begin, m.end);
            continue;
        }
        if (m.kind != Markup::Start) continue;
        const Attribute* id = m.attribute("id");
        // The id is compared exactly. The whole element goes, content included, and the scan
        // resumes after its end tag, so its inner markup is never read.
        if (id && id->value == pageedit::kLabelId) {
            i = elementEnd(html, m);
            drop(m.begin, i);
            continue;
        }
        // A self-closing span has no end tag to match, so it is not pushed.
        if (equalsNoCase(m.name, "span") && !m.selfClosing) {
            const bool highlight = hasClass(m, pageedit::kHighlightClass);
            openSpans.push_back(highlight);
            if (highlight) drop(m.begin, m.end);
            continue;
        }
        // Any start tag carrying the attribute is dropped and written again whole by
        // restoredImageTag.
        if (const Attribute* kept = m.attribute(pageedit::kClearedImageAttribute)) {
            drop(m.begin, m.end);
            out += restoredImageTag(html, m, *kept);
        }
    }
    // The text after the last drop.
    out.append(html.substr(copied));
    return out;
}

std::string editedPageBytes(std::string_view html, std::string_view charsetName, bool utf8Mark) {
    // Done first, so an unwritable set throws before any text is processed.
    const Target target = targetOf(charsetName);
    const std::string text = withCrLf(withoutProgramAdditions(html));
    std::string bytes(target.mark);
    // The UTF-8 mark is added only when asked for and the target is UTF-8; the UTF-16 marks come
    // from target.mark.
    if (utf8Mark && target.encoding == "UTF-8") bytes += "\xEF\xBB\xBF";
    bytes += fromUtf8(text, target.encoding.c_str(), Unmappable::NumericRef);
    return bytes;
}

void writeEditedPage(const fs::path& path, std::string_view bytes) {
    // The string given is the start of the error message.
    replaceFileContents(path, bytes, "ページを保存できません: ");
}

void saveEditedPage(const fs::path& path, std::string_view html, std::string_view charsetName) {
    bool mark = false;
    // A file that cannot be opened, or that is shorter than three bytes, gets no mark.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char head[3] = {};
        mark = std::fread(head, 1, 3, f) == 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0;
        std::fclose(f);
    }
    writeEditedPage(path, editedPageBytes(html, charsetName, mark));
}

}  // namespace corvane
