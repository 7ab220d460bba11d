/*
 * Turns the texts stored in a load module into UTF-8 strings that can be read without the display.
 * DescribeInWords picks the extractors by program kind; they read fixed fields through a view,
 * convert code page 437 characters and trim the blanks around the text. TextAlternativeAsText then
 * joins the parts under headings. An empty string means that a part is absent, and such a part is
 * left out together with its heading.
 */
#include "host/text_alternative.hpp"

#include <algorithm>

#include "formats/field_view.hpp"
#include "formats/intro/intro_layout.hpp"
#include "formats/intro/script_commands.hpp"
#include "formats/showpic/viewer_layout.hpp"
#include "formats/text_screen/text_screen.hpp"
#include "platform/video/cp437.hpp"

namespace host {

namespace {

// Control glyphs have shapes on the screen but no character a reader speaks.
bool ReadsAsBlank(uint8_t code) {
  // FFh is the no-break space of code page 437. The ordinary space is not covered, so ScrollerText
  // tests for it separately.
  return code < 0x20 || code == 0x7F || code == 0xFF;
}

void AppendGlyph(std::string& out, uint8_t code) {
  if (ReadsAsBlank(code)) {
    out += ' ';
  } else {
    pc::AppendUtf8(out, pc::Cp437ToUnicode(code));
  }
}

std::string TrimBlanks(std::string_view text, std::string_view blanks = " \n") {
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

// Blank lines at the start and the end left out; the lines keep their indentation.
std::string TrimBlankLines(std::string_view text) {
  const auto last = text.find_last_not_of(" \n");
  if (last == std::string_view::npos) return {};
  const auto first_mark = text.find_first_not_of(" \n");
  // Finds the line break before the first visible character, so that the cut falls at the start of
  // its line: "  \n   AB\n\n" gives "   AB".
  const auto line_start = text.rfind('\n', first_mark);
  const std::size_t first = line_start == std::string_view::npos ? 0 : line_start + 1;
  return std::string(text.substr(first, last - first + 1));
}

std::string ScrollerText(const formats::FieldView<formats::ModuleBytes<const uint8_t>>& view) {
  namespace f = intro::field;
  std::string text;
  // Starts as true so that leading blanks add nothing. Later runs of blanks shrink to one space,
  // and the final trim removes a trailing one.
  bool blank = true;
  for (uint32_t at = 0; at < f::kScrollScript.size_bytes(); ++at) {
    const uint8_t byte = view.Byte(f::kScrollScript, at);
    if (const intro::ScriptCommandInfo* command = intro::FindScriptCommand(byte)) {
      if (command->command == intro::ScriptCommand::kRestart) break;  // the script loops: once
      // Skips the operands, which would otherwise be read as characters: for a command at 10 with
      // 2 operand bytes, the loop goes on at 13. A skip past the end just ends the loop.
      at += command->operand_bytes;
      continue;
    }
    if (ReadsAsBlank(byte) || byte == ' ') {
      if (!blank) text += ' ';
      blank = true;
      continue;
    }
    AppendGlyph(text, byte);
    blank = false;
  }
  return TrimBlanks(text);
}

std::string EndScreenText(const formats::FieldView<formats::ModuleBytes<const uint8_t>>& view) {
  namespace f = intro::field;
  // As the intro copies it over the blank text screen: no more than one screen.
  const uint32_t count =
      std::min<uint32_t>(view.Word(f::kEndScreenBytes), formats::kTextScreenBytes);
  std::string text;
  for (int row = 0; row < formats::kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < formats::kTextColumns; ++column) {
      const auto at = static_cast<uint32_t>(formats::TextScreen::Offset(row, column));
      // Cells at or past the stored count read as blank, so a short end screen still yields full
      // rows.
      AppendGlyph(line, at < count ? view.Byte(f::kEndScreen, at) : formats::kBlankCharacter);
    }
    // For a row of spaces the search gives npos, and npos + 1 wraps to 0, which leaves an empty
    // line.
    text += line.substr(0, line.find_last_not_of(' ') + 1) + '\n';
  }
  return TrimBlankLines(text);
}

std::string ExitText(const formats::FieldView<formats::ModuleBytes<const uint8_t>>& view) {
  namespace f = intro::field;
  std::string text;
  for (uint32_t at = 0; at < f::kExitText.size_bytes(); ++at) {
    const uint8_t byte = view.Byte(f::kExitText, at);
    // The dollar sign ends a string for the DOS print call and is not part of the text. Without
    // one, the field's size ends the loop.
    if (byte == '$') break;
    // Dropped so that a CR LF pair becomes one line break.
    if (byte == '\r') continue;
    if (byte == '\n') {
      text += '\n';
    } else {
      AppendGlyph(text, byte);
    }
  }
  return TrimBlankLines(text);
}

std::string CreatorText(const formats::FieldView<formats::ModuleBytes<const uint8_t>>& view) {
  std::string text;
  for (uint32_t at = 0; at < showpic::field::kCreator.size_bytes(); ++at) {
    const uint8_t byte = view.Byte(showpic::field::kCreator, at);
    if (byte == 0) break;
    AppendGlyph(text, byte);
  }
  // Only spaces need trimming: AppendGlyph turns a line feed into a space too.
  return TrimBlanks(text, " ");
}

}  // namespace

bool TextAlternative::empty() const {
  return scroller.empty() && end_screen.empty() && exit_text.empty() && picture_name.empty() &&
         creator.empty();
}

// The caller decides the kind; the bytes are not checked against it here. The result holds copies,
// so it may outlive load_module and file_name.
TextAlternative DescribeInWords(formats::ProgramKind kind, std::span<const uint8_t> load_module,
                                std::string_view file_name) {
  TextAlternative text;
  text.kind = kind;
  const formats::FieldView view{formats::ModuleBytes<const uint8_t>(load_module)};
  switch (kind) {
    case formats::ProgramKind::kIntro:
      text.scroller = ScrollerText(view);
      text.end_screen = EndScreenText(view);
      text.exit_text = ExitText(view);
      break;
    case formats::ProgramKind::kShowpic:
      text.picture_name = std::string(file_name);
      text.creator = CreatorText(view);
      break;
    case formats::ProgramKind::kOther:
      break;
  }
  return text;
}

std::string TextAlternativeAsText(const TextAlternative& text) {
  std::string out;
  // A block starts on a line of its own, so the indentation of its first line still matches the
  // lines below it.
  const auto part = [&](std::string_view heading, const std::string& body, bool block) {
    if (body.empty()) return;
    out += std::string(heading) + (block ? ":\n" : ": ") + body + "\n";
  };
  part("Picture", text.picture_name, false);
  part("Made with", text.creator, false);
  part("Scroller", text.scroller, false);
  part("End screen", text.end_screen, true);
  part("Exit text", text.exit_text, true);
  return out;
}

}  // namespace host
