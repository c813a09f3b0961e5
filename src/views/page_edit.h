#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Editing the previewed page in place: the commands of the edit tool bars,
// the scripts that run them on the document, and saving the edited page
// back over its local file.
namespace corvane {

namespace pageedit {
inline constexpr std::string_view kDockLabel = "編集モード";
inline constexpr std::string_view kEnterCaption = "編集モードにする(&E)";
inline constexpr std::string_view kLeaveCaption = "編集モードを解除(&E)";
inline constexpr std::string_view kLeaveHint = "編集モードを終了";
inline constexpr std::string_view kSourceCaption = "HTMLソース";
inline constexpr std::string_view kSaveCaption = "上書き保存";
inline constexpr std::string_view kLinkDropDown = "パイパーリンクの挿入・削除";
inline constexpr std::string_view kFontSizeHint = "文字サイズ";
inline constexpr std::string_view kFontHint = "フォント";
inline constexpr int kInitialFontSize = 1;

// What the preview adds to a page and a save takes out again:
// - the frame label, an element with this id, first child of BODY;
inline constexpr std::string_view kLabelId = "CORVX";
// - a search hit, wrapped in a SPAN with this class (its content stays);
inline constexpr std::string_view kHighlightClass = "corvx-search";
// - an image cleared by "画像消去": its "src" value is kept in this
//   attribute before "src" is emptied, and a save puts it back.
inline constexpr std::string_view kClearedImageAttribute = "data-corvx-src";
// Style sheets are switched off through CSSStyleSheet.disabled, which the
// serialised source does not show, so they need nothing here.
}  // namespace pageedit

// How a command takes its value.
enum class EditValue {
    None,
    Colour,    // colourValue()
    FontSize,  // fontSizeValue()
    FontName,  // the chosen font's name
    Address,   // asked by the program's own dialog; nothing runs when cancelled
};

// How the window issues a command. Clipboard, undo and redo go through the
// page's own actions: a script may neither read the clipboard nor reach
// the engine's undo stack reliably.
enum class EditAction { Script, Cut, Copy, Paste, Undo, Redo };

struct EditCommand {
    std::string_view caption;  // caption or hint of the tool item, byte for byte
    std::string_view hint;     // only where it differs from the caption
    std::string_view command;  // the editing command's name
    EditValue value = EditValue::None;
    bool asksFirst = false;             // issued only when the document reports it enabled
    bool skipsControlSelection = false; // nothing when an image or control alone is selected
    // Not empty when the engine lacks `command`: this element is inserted
    // with "insertHTML" instead (and that is what is asked first).
    std::string_view insertHtml;
    EditAction action = EditAction::Script;
    bool reportsUndo = false;  // the undo button follows "Undo" afterwards
    bool reportsRedo = false;  // the redo button follows "Redo" afterwards
};

// Every command of the edit tool bars, in tool bar order.
std::span<const EditCommand> editCommands();
// The command with this caption, hint or command name; null when none.
const EditCommand* findEditCommand(std::string_view captionOrCommand);

// The text size sent: 1 to 7.
int fontSizeValue(int fieldValue);
// "#RRGGBB", two upper-case hexadecimal digits each; parts outside 0 to
// 255 are clamped.
std::string colourValue(int red, int green, int blue);

// The script that runs one command on the document, `value` as the
// command takes it (ignored for EditValue::None). For a command done by
// the page's own action the script only reports the state: run it after
// the action. Its result text is read by parseEditOutcome.
std::string editCommandScript(const EditCommand& command, std::string_view value = {});

struct EditOutcome {
    bool ran = false;                 // the command was issued
    std::optional<bool> undoEnabled;  // set when the command reports it
    std::optional<bool> redoEnabled;
    bool operator==(const EditOutcome&) const = default;
};
EditOutcome parseEditOutcome(std::string_view result);

// A script whose result holds "1" or "0" for each command: whether the
// document reports it enabled (the link drop-down asks for "CreateLink"
// and "Unlink" each time it opens).
std::string commandsEnabledScript(std::span<const std::string_view> commands);
// The answers, `count` of them; a missing answer reads as disabled.
std::vector<bool> parseCommandsEnabled(std::string_view result, std::size_t count);

// The script giving the document's character set and its serialised
// source (doctype, comments and the root element), for saving.
std::string editedSourceScript();
struct EditedSource {
    std::string charset;
    std::string html;
};
EditedSource parseEditedSource(std::string_view result);

// --- Saving ("上書き保存") ---------------------------------------------

// The local file a page address names: "file:///" addresses become paths
// with their escapes decoded, a leading "file://" is removed otherwise,
// and the text from a "#" (not the first character) is cut. Only an
// absolute path of an existing regular file counts; nullopt sends the
// caller to the save-as dialog.
std::optional<std::filesystem::path> editSavePath(std::string_view documentAddress);

// The serialised source without what the preview added (see pageedit).
std::string withoutProgramAdditions(std::string_view html);

// The bytes to save: the source without the program's additions, every
// line ended by CR LF, in the page's character set (the browser's name
// for it: "Shift_JIS", "EUC-JP", "UTF-8" ...). A character the set cannot
// hold becomes a numeric character reference, as browsers write it in a
// form. UTF-16 always starts with its byte-order mark, UTF-8 only with
// `utf8Mark`. Throws corvane::Error for a set that cannot be written.
std::string editedPageBytes(std::string_view html, std::string_view charsetName, bool utf8Mark = false);

// Replaces the file through a temporary file in its folder renamed over
// it: a reader sees the old or the new page, never a part, and a failed
// write leaves the old file. A symbolic link stays and its target is
// replaced; the file keeps its permissions. Throws corvane::WriteError.
void writeEditedPage(const std::filesystem::path& path, std::string_view bytes);

// editedPageBytes, keeping the UTF-8 mark the file had, then
// writeEditedPage.
void saveEditedPage(const std::filesystem::path& path, std::string_view html, std::string_view charsetName);

}  // namespace corvane
