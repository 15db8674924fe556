// The commands that work on local files and run programs. Nothing from outside may change which.
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/kes_error.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "script/commands/child_program.h"
#include "script/commands/commands.h"

namespace qx {
namespace {

constexpr int kMaxErrorLevel = 512;
constexpr int kErrorLevelWidth = 3;
// Added to the error number of a program that did not run, which puts it above every exit code.
constexpr int kNotRunErrorLevel = 255;

// Variables are put in first, then macros, and only then is the line split into words.
std::vector<ScriptText> WordsOf(const DialScript& script, const std::string& line, PathForm form) {
  return ExpandScriptVariables(line, script.Variables, PhoneNumbers::kLiteral).WithMacros(form).Words();
}

std::vector<ScriptText> UpperCaseArguments(DialScript& script) {
  // The script's own text is raised to upper case before the variables are put in, so their values
  // keep their case.
  return WordsOf(script, UpperCaseStr(script.Cursor.RestOfLine()), PathForm::kProgram);
}

// None after a script error.
std::optional<std::string> FileNameOf(DialScript& script, const ScriptText& word) {
  // Checked before the text is handed out, because the callers touch, delete or search for
  // whatever name they get.
  if (word.SafeAsFileName()) return word.Plain();
  script.Error(script.Command + ": a variable holds more than a file name (" + word.Plain() + ")");
  return std::nullopt;
}

// Checks and handles one word at a time and stops at the first failure. With A, B and C, where B
// fails, A has been done and stays done, and C is not reached.
void ForEachFile(DialScript& script, const std::string& caption, bool (*operation)(std::string_view)) {
  const std::vector<ScriptText> words = UpperCaseArguments(script);
  if (words.empty()) return script.Error(script.Command + " requires at least one filename");
  for (const ScriptText& word : words) {
    const std::optional<std::string> file = FileNameOf(script, word);
    if (!file) return;
    script.Progress(caption + " \"" + *file + '"');
    script.TraceToLog('+', script.Command + " " + *file);
    if (!operation(*file)) return script.Error(FileErrorText(*file));
  }
}

bool DeleteIfPresent(std::string_view file) {
  // A missing file counts as success, since the wanted state is already there. LastKesError is
  // read only after KesDeleteFile has failed, when it belongs to this call.
  return KesDeleteFile(file) || LastKesError == KesErrorCode::kFileNotFound;
}

void JumpIf(DialScript& script, const std::string& question, bool answer, const ScriptText& label) {
  const std::string text = question + (answer ? "=TRUE" : "=FALSE");
  script.Progress(text);
  script.TraceToLog(' ', text);
  // The label comes from UpperCaseArguments in upper case, so it is lowered again for the search.
  if (answer) script.GotoLabel(LowerCaseStr(label.Plain()));
}

enum class JumpWhen : bool { kMissing, kPresent };

void JumpOnFile(DialScript& script, JumpWhen when) {
  const std::vector<ScriptText> words = UpperCaseArguments(script);
  if (words.size() != 2) return script.Error(script.Command + " requires a filemask and a label");
  const std::optional<std::string> mask = FileNameOf(script, words.front());
  if (!mask) return;
  const bool present = KesFileMatchExists(*mask);
  // Not found is a valid answer, but after another error it is unknown whether the file exists, so
  // the script stops with an error instead of choosing a branch.
  if (!present && LastKesError != KesErrorCode::kFileNotFound) return script.Error(FileErrorText(*mask));
  const bool wanted = when == JumpWhen::kPresent;
  // Jumps when the finding equals the wish: for kMissing and an absent file both sides are false,
  // so the text ends in "=TRUE" and the jump is made.
  JumpIf(script, (wanted ? "ifExist \"" : "ifNotExist \"") + *mask + '"', present == wanted, words.back());
}

void IfErrorLevel(DialScript& script) {
  const std::vector<ScriptText> words = UpperCaseArguments(script);
  // A wrong number of words and a level that is not a number both become -1, so the range check
  // below covers them with one message.
  const int level = words.size() == 2 ? ParseInteger(words.front().Plain()).value_or(-1) : -1;
  if (level < 0 || level > kMaxErrorLevel) {
    return script.Error(script.Command + " requires an errorlevel (0-512) and a label");
  }
  // True from the given level upwards: after exit code 5, level 3 jumps and level 6 does not. A
  // script that tells several codes apart must therefore test the highest first.
  JumpIf(script, "ifErrorLevel " + LongToStrWidth(level, kErrorLevelWidth), script.Variables.LastErrorLevel >= level,
         words.back());
}

CommandLine CommandLineOf(const std::vector<ScriptText>& words) {
  CommandLine command;
  for (const ScriptText& word : words) {
    // Puts one space between words and none before the first.
    if (!command.Pieces().empty()) command.AddText(" ");
    for (const ScriptText::Piece& piece : word.Pieces()) {
      // Literal pieces stay marked as such, so the command line can treat them differently from
      // ordinary text.
      piece.Literal ? command.AddLiteral(piece.Text) : command.AddText(piece.Text);
    }
  }
  return command;
}

void Exec(DialScript& script) {
  // Unlike the file commands, this keeps the line in the case in which it was written, since a
  // program may care about the case of its arguments.
  const std::vector<ScriptText> words = WordsOf(script, script.Cursor.RestOfLine(), PathForm::kHost);
  if (words.empty()) return script.Error(script.Command + " requires at least one parameter");
  const CommandLine command = CommandLineOf(words);
  script.Progress("Exec \"" + command.DisplayText() + '"');
  script.TraceToLog('+', script.Command + " " + command.DisplayText());

  const RunResult result = RunProgramDuringCall(command);
  script.NoteProgress();
  if (result.Ran()) {
    script.Variables.LastErrorLevel = result.ExitCode;
    script.TraceToLog('+', script.Command + " RC=" + std::to_string(result.ExitCode));
  } else {
    // Error number 2, for instance, gives 257, which ifErrorLevel 256 catches while no exit code
    // up to 255 does. This is why the accepted levels go beyond 255.
    script.Variables.LastErrorLevel = kNotRunErrorLevel + static_cast<int>(result.Error);
    const std::string reason = KesErrorText(result.Error) + " (" + words.front().Plain() + ")";
    script.Progress("Exec: " + reason);
    script.TraceToLog('?', reason);
  }
}

// The words must be in lower case, because FindScriptCommand compares them exactly.
constexpr ScriptCommand kCommands[] = {
    {"semaphore", [](DialScript& script) { ForEachFile(script, "Semaphore", KesTouchFile); }},
    {"deletefile", [](DialScript& script) { ForEachFile(script, "DeleteFile", DeleteIfPresent); }},
    {"ifexist", [](DialScript& script) { JumpOnFile(script, JumpWhen::kPresent); }},
    {"ifnotexist", [](DialScript& script) { JumpOnFile(script, JumpWhen::kMissing); }},
    {"iferrorlevel", IfErrorLevel},
    {"exec", Exec},
};

}  // namespace

// The span points into a static table, so pointers to its entries stay valid for the whole run.
std::span<const ScriptCommand> FileCommands() { return kCommands; }

}  // namespace qx
