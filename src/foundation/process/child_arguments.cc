/*
 * Turns a configured command line into the argument list for a child process. Scanner splits the
 * configured text into words and keeps inserted literal values whole; ShellCall builds a script
 * instead, for lines that need a command processor. BuildChildArguments takes the first word,
 * looks for a program, and picks one of the two forms. What Scanner has not consumed is passed on
 * through Rest, so the order of the calls decides what the script still contains.
 */
#include "foundation/process/child_arguments.h"

#include <algorithm>
#include <utility>

#include "foundation/files/paths.h"
#include "foundation/process/run_program.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

using Piece = CommandLine::Piece;
using Arguments = std::vector<std::string>;

constexpr CharSet kBlanks = " \t";
constexpr CharSet kRedirections = "<>|";
constexpr CharSet kQuotes = "\"'";

// Compared with the lower-cased first word, so new entries must be in lower case.
constexpr std::string_view kBuiltIns[] = {"cd",       "chcp",  "chdir",    "cls",   "copy",   "date", "del",   "detach",
                                          "dir",      "echo",  "endlocal", "erase", "exit",   "for",  "md",    "mkdir",
                                          "move",     "pause", "rem",      "ren",   "rename", "rd",   "rmdir", "set",
                                          "setlocal", "start", "time",     "ver",   "verify", "vol"};

// Walks the configured text of a command line, with the literal values in between.
class Scanner {
 public:
  explicit Scanner(const CommandLine& command) : pieces_(command.Pieces()) { DropEmptyText(); }

  // Each round drops a star and the character behind it: "*a*bprog" leaves "prog". A star that
  // ends its piece stays.
  void SkipOptionLetters() {
    while (Sees("*") && pieces_.front().Text.size() > 1) Advance(2);
  }

  // The next word without its quotes. It ends at a blank or a redirection in the configured text.
  std::optional<std::string> TakeWord() {
    while (Sees(kBlanks)) Advance(1);
    // No value means that no word is left here, whereas a quoted empty word "" comes back as an
    // empty string.
    if (pieces_.empty() || Sees(kRedirections)) return std::nullopt;
    std::string word;
    char quote = '\0';
    while (!pieces_.empty() && (quote != '\0' || !Sees(kBlanks | kRedirections))) {
      // A literal joins the word unexamined: blanks, quotes and redirection characters in it are
      // plain text.
      if (pieces_.front().Literal) {
        word += pieces_.front().Text;
        pieces_.erase(pieces_.begin());
        DropEmptyText();
        continue;
      }
      const char c = pieces_.front().Text.front();
      Advance(1);
      if (c == quote) {
        quote = '\0';
      } else if (quote == '\0' && kQuotes.Has(c) && TextHolds(CharSet(std::string_view(&c, 1)))) {
        // A quote opens only if the same character is still to come in the text, so the apostrophe
        // in "it's" remains part of the word.
        quote = c;
      } else {
        word += c;
      }
    }
    return word;
  }

  // The blank keeps the value apart from what precedes it in a script, and marking it literal
  // stops it from being parsed again.
  void PutBack(const std::string& value) { pieces_.insert(pieces_.begin(), {{" ", false}, {value, true}}); }

  // Whether any of `chars` is still to come in the configured text.
  bool TextHolds(const CharSet& chars) const {
    // Literal pieces are passed over, so a ">" inside a value does not ask for a redirection.
    return std::ranges::any_of(pieces_,
                               [&](const Piece& piece) { return !piece.Literal && !NoCharInSet(piece.Text, chars); });
  }

  const std::vector<Piece>& Rest() const { return pieces_; }

 private:
  bool Sees(const CharSet& chars) const {
    return !pieces_.empty() && !pieces_.front().Literal && chars.Has(pieces_.front().Text.front());
  }

  void Advance(size_t count) {
    pieces_.front().Text.erase(0, count);
    DropEmptyText();
  }

  void DropEmptyText() {
    while (!pieces_.empty() && !pieces_.front().Literal && pieces_.front().Text.empty()) pieces_.erase(pieces_.begin());
  }

  // The front is never an empty text piece, since each removal ends in DropEmptyText. Sees and
  // TakeWord rely on this when they read its first character.
  std::vector<Piece> pieces_;
};

// A script for the command processor in which every value is a positional parameter, and so is never parsed.
class ShellCall {
 public:
  // Follows the quoting as the shell will read it, so that AddValue knows whether it stands inside
  // quotes.
  void AddText(std::string_view text) {
    script_ += text;
    for (const char c : text) {
      if (std::exchange(escaping_, false)) continue;
      // Between single quotes a shell takes a backslash literally, so it escapes nothing there.
      if (c == '\\' && quote_ != '\'') {
        escaping_ = true;
      } else if (c == quote_) {
        quote_ = '\0';
      } else if (quote_ == '\0' && kQuotes.Has(c)) {
        quote_ = c;
      }
    }
  }

  void AddValue(const std::string& value) {
    // A backslash in front of a value ends a path; it must not escape our quote.
    if (escaping_) AddText("\\");
    // Stored first, so that the size is already the parameter's number, counted from 1.
    values_.push_back(value);
    const std::string leave_quotes = quote_ == '\0' ? "" : std::string(1, quote_);
    // Closes an open quote, adds the parameter in its own double quotes and reopens the quote. A
    // value inside double quotes thus gives """${1}""". The braces matter from the tenth value on,
    // as $10 would mean $1 followed by 0.
    script_ += leave_quotes + "\"${" + std::to_string(values_.size()) + "}\"" + leave_quotes;
  }

  Arguments Finish(const std::vector<Piece>& rest) {
    for (const Piece& piece : rest) piece.Literal ? AddValue(piece.Text) : AddText(piece.Text);
    // The argument after the script becomes $0, so "sh" fills that place and the values start at
    // $1.
    Arguments arguments = {CommandProcessor(), "-c", script_, "sh"};
    arguments.insert(arguments.end(), values_.begin(), values_.end());
    return arguments;
  }

 private:
  std::string script_;
  Arguments values_;
  char quote_ = '\0';
  bool escaping_ = false;
};

bool IsCommandFile(std::string_view path) {
  // Only the name part counts, so a directory called "tools.cmd" does not turn its programs into
  // command files.
  const std::string name = UpperCaseStr(FileNamePart(path));
  return Contains(name, ".CMD") || Contains(name, ".BTM") || Contains(name, ".BAT");
}

// "prog/x" is the program "prog" with the argument "/x", unless the whole word names a program.
std::optional<std::string> LocateProgram(const std::string& word, Scanner& scanner) {
  if (auto program = LocateExecutable(word)) return program;
  const size_t slash = word.find('/');
  // A leading slash begins a path, so there is no program name in front of it to split off.
  if (slash == 0 || slash == std::string::npos) return std::nullopt;
  scanner.PutBack(word.substr(slash));
  return LocateExecutable(word.substr(0, slash));
}

}  // namespace

std::string CommandProcessor() {
  for (const std::string_view variable : {"COMSPEC", "OS2_SHELL"}) {
    const std::string name = TrimText(GetEnvText(variable));
    // The first variable that is not blank decides, even when its program cannot be located; its
    // converted path is used then.
    if (!name.empty()) return LocateExecutable(name).value_or(HostPath(name));
  }
  return std::string(kHostShell);
}

std::optional<Arguments> BuildChildArguments(const CommandLine& command, bool as_command_file) {
  Scanner scanner(command);
  scanner.SkipOptionLetters();
  const std::string word = scanner.TakeWord().value_or("");
  ShellCall shell;
  // Covers an empty line and one that starts with a redirection; the command processor gets
  // whatever is left.
  if (word.empty()) return shell.Finish(scanner.Rest());

  const std::optional<std::string> program = LocateProgram(word, scanner);
  const std::string built_in = LowerCaseStr(word);
  // A built-in wins over an ordinary program of the same name, but a command file replaces it:
  // "echo" runs echo.cmd if that is what was located.
  if (std::ranges::count(kBuiltIns, built_in) > 0 && !(program && IsCommandFile(*program))) {
    shell.AddText(built_in);
    return shell.Finish(scanner.Rest());
  }
  if (!program) {
    LastKesError = KesErrorCode::kFileNotFound;
    return std::nullopt;
  }

  Arguments arguments = {*program};
  // The shell goes in front, so the command file becomes its first argument.
  if (as_command_file || IsCommandFile(*program)) arguments.emplace(arguments.begin(), kHostShell);
  // A quoted ">" counts as well. That works out because the script keeps the quotes and the shell
  // interprets them.
  if (scanner.TextHolds(kRedirections)) {
    for (const std::string& argument : arguments) {
      shell.AddText(" ");
      // Added as values, so that a blank in a program's path does not split it.
      shell.AddValue(argument);
    }
    shell.AddText(" ");
    return shell.Finish(scanner.Rest());
  }
  while (const std::optional<std::string> argument = scanner.TakeWord()) arguments.push_back(*argument);
  // No shell takes part in this form unless the program is a command file, so each word reaches
  // the child as one argument.
  return arguments;
}

}  // namespace qx
