/*
 * Turns the control file into a ControlSettings, staging the phone table and the joined lists on
 * the way. Run opens the file, and ProcessLine then gets it line by line and keeps track of the
 * section. In the global section the first word selects a handler from a table; inside DIAL and
 * COST the lines are entries for the phone table. Errors end in Stop, which aborts the shared run;
 * ProcessLine then returns false, and Run returns no settings.
 */
#include "nodelist_manager/compile/control_file.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "foundation/files/text_line_reader.h"
#include "foundation/text/macros.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "nodelist_manager/compile/incorporate_list.h"
#include "nodelist_manager/compile/newest_file.h"
#include "nodelist_manager/compile/phone_table_writer.h"
#include "nodelist_manager/manager_state.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

// Zones beyond this count are still checked for errors but not kept.
constexpr size_t kMaxZones = 255;
constexpr std::string_view kNotACommand = " is not a valid command";
constexpr std::string_view kNeedsOneParameter = " requires at least one additional parameter";
constexpr std::string_view kNeedsTwoParameters = " requires two additional parameters";

std::string Quoted(std::string_view text) { return '"' + std::string(text) + '"'; }

std::string About(std::string_view subject, std::string_view text) {
  return "? " + Quoted(subject) + std::string(text);
}

std::string NeedsAddress(std::string_view word) {
  return " requires a valid network address (" + std::string(word) + ")";
}

// The zone passed along is 0, so a text that names no zone itself is refused: 2:280/1 is accepted,
// 280/1 is not.
std::optional<NetAddress> ParseFullAddress(std::string_view text) {
  const std::optional<NetAddress> address = ParseAddress(text, 0);
  return address && address->Zone != 0 ? address : std::nullopt;
}

// The digits must use up the whole word and fit 16 bits: "2" gives 2, while "2x", "70000", "0" and
// an empty word give none.
std::optional<uint16_t> ParseZone(std::string_view text) {
  uint16_t zone = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), zone);
  if (error != std::errc() || end != text.data() + text.size() || zone == 0) return std::nullopt;
  return zone;
}

class ControlFileParser : private TextLineReader {
 public:
  ControlFileParser(CompileRun& run, StagedFiles& staged)
      : run_(run),
        staged_(staged),
        phones_(run),
        private_lists_(run, staged, kPrivateListName),
        point_lists_(run, staged, kPointListName) {
    // Both start from the main address and hold until a PVTLIST or POINTLIST line changes them.
    settings_.PrivateListZone = g_system.MainAddress().Zone;
    settings_.PointListBoss = g_system.MainAddress();
  }

  std::optional<ControlSettings> Run();

 private:
  enum class Section { kGlobal, kDial, kCost, kIgnored };

  bool ProcessLine(const std::string& line) override;
  void TakeKeywordOrEntry();
  void TakeDial();
  void TakeCost();
  void TakeDiff() { section_ = Section::kIgnored; }
  void TakeModem();
  void TakeIgnoreBadLines();
  void TakeSwePulse() { settings_.ShiftPhoneDigits = true; }
  void TakePrivateList();
  void TakePointList();
  void TakePhone();
  void TakeUse();

  // A missing word reads as empty, which is how the handlers detect absent parameters. Word 0 is
  // the keyword, and the views last until the next line is split.
  [[nodiscard]] std::string_view Word(size_t index) const {
    return index < words_.size() ? words_[index] : std::string_view();
  }
  uint16_t CostOf(std::string_view word, const std::string& warning) const;
  std::optional<std::string> ListedFile();

  // In batch mode the first kind is kept for the end of the program, where it is also logged.
  void ControlFileError(const std::string& message);
  void ConsoleError(const std::string& message);
  void Stop();

  CompileRun& run_;
  StagedFiles& staged_;
  PhoneTableWriter phones_;
  // The collectors live as long as the parser, because one joined list can be made from several
  // lines of the control file.
  ListCollector private_lists_;
  ListCollector point_lists_;
  ControlSettings settings_;
  Section section_ = Section::kGlobal;

  // Refers to the reader's line, so it is valid only while ProcessLine runs.
  std::string_view line_;
  std::vector<std::string> words_;
  std::string keyword_;
};

std::optional<ControlSettings> ControlFileParser::Run() {
  const std::string path = NodelistPath(kControlFileName);
  if (Open(path, kReadDenyWrite)) {
    if (g_manager.BatchMode() && run_.FullCompile()) run_.WriteLine("+ Press <Esc> to abort\n");
    run_.WriteLine("+ Processing control file");
    if (phones_.CreatePhoneDatabase(staged_)) ProcessAll();
  }
  // The one place where an open or read error is reported. It sets the file errorlevel, unlike
  // errors in the content, which go through Stop.
  if (LastError() != KesErrorCode::kNone) run_.FailOnFile(path, LastError());
  // The phone table is finished only when nothing has aborted the run.
  if (run_.Aborted() || !phones_.Finish()) return std::nullopt;
  return settings_;
}

bool ControlFileParser::ProcessLine(const std::string& line) {
  if (!run_.GoOn()) return false;
  line_ = line;
  words_ = SplitWords(line, " ");
  keyword_ = UpperCaseStr(Word(0));

  // END is tested before the section, since it is the only word that can lead out of an ignored
  // one.
  if (keyword_ == "END") {
    if (section_ == Section::kGlobal) ControlFileError(About(keyword_, " is invalid in the global section"));
    section_ = Section::kGlobal;
  } else if (section_ != Section::kIgnored) {
    TakeKeywordOrEntry();
  }
  // The handlers return nothing, so a failure in one of them shows only in the run.
  return !run_.Aborted();
}

void ControlFileParser::TakeKeywordOrEntry() {
  struct Command {
    std::string_view Keyword;
    void (ControlFileParser::*Take)();
  };
  static constexpr std::array<Command, 10> kCommands = {{
      {"DIAL", &ControlFileParser::TakeDial},
      {"COST", &ControlFileParser::TakeCost},
      {"DIFF", &ControlFileParser::TakeDiff},
      {"MODEM", &ControlFileParser::TakeModem},
      {"IGNOREBADNL", &ControlFileParser::TakeIgnoreBadLines},
      {"SWEPULSE", &ControlFileParser::TakeSwePulse},
      {"PVTLIST", &ControlFileParser::TakePrivateList},
      {"POINTLIST", &ControlFileParser::TakePointList},
      {"PHONE", &ControlFileParser::TakePhone},
      {"USE", &ControlFileParser::TakeUse},
  }};
  // The table is searched in the DIAL and COST sections too. A command found there is an error, as
  // after a forgotten END, and not an entry.
  const auto* command = std::ranges::find(kCommands, keyword_, &Command::Keyword);

  if (section_ == Section::kGlobal) {
    if (command != kCommands.end()) {
      (this->*command->Take)();
    } else {
      ControlFileError(About(keyword_, kNotACommand));
    }
  } else if (command != kCommands.end()) {
    const std::string message = About(keyword_, " is invalid in the current section");
    // USE differs only in where the message goes in batch mode: to the console at once instead of
    // into the exit message. Both ways stop the run.
    if (command->Take == &ControlFileParser::TakeUse) {
      ConsoleError(message);
    } else {
      ControlFileError(message);
    }
  } else if (section_ == Section::kDial) {
    phones_.SetTranslation(Word(0), Word(1));
  } else {
    phones_.SetCost(Word(0), CostOf(Word(1), "  - Warning: Invalid cost for " + Quoted(Word(0))));
  }
}

// Both parameters are optional, and one that is missing leaves its default translation alone.
void ControlFileParser::TakeDial() {
  if (!Word(1).empty()) phones_.SetDefaultTranslation(kDomesticKey, Word(1));
  if (!Word(2).empty()) phones_.SetDefaultTranslation(kInternationalKey, Word(2));
  section_ = Section::kDial;
}

void ControlFileParser::TakeCost() {
  // Words are counted from the left, so a present third word implies the second.
  if (Word(2).empty()) {
    ControlFileError(About(keyword_, kNeedsTwoParameters));
    return;
  }
  const auto set_default = [this](std::string_view key, std::string_view word, const std::string& kind) {
    phones_.SetDefaultCost(key, CostOf(word, "? \"" + std::string(word) + "  - Warning: Invalid default " + kind));
  };
  set_default(kDomesticKey, Word(1), "domestic cost");
  set_default(kInternationalKey, Word(2), "international cost");
  section_ = Section::kCost;
}

// Only a word without a single digit, such as "free", is warned about and costs zero; the compile
// goes on.
uint16_t ControlFileParser::CostOf(std::string_view word, const std::string& warning) const {
  if (!NoCharInSet(word, kDigits)) return DigitsToWord(word);
  run_.WriteLine(warning + ", assuming zero");
  return 0;
}

void ControlFileParser::TakeModem() {
  run_.WriteLine("  - Warning: MODEM .. END section ignored, it is configured in qxsetup");
  section_ = Section::kIgnored;
}

void ControlFileParser::TakeIgnoreBadLines() {
  run_.WriteLine("+ Nodelist source file errors will be ignored!");
  g_manager.IgnoreBadLines = true;
}

// The file that a PVTLIST or POINTLIST line names; none when the line is to be passed over or is in error.
std::optional<std::string> ControlFileParser::ListedFile() {
  // A phone-only compile passes over list lines before looking at their parameters, so errors in
  // them do not show.
  if (!run_.FullCompile()) return std::nullopt;
  if (Word(1).empty()) {
    ControlFileError(About(keyword_, kNeedsOneParameter));
    return std::nullopt;
  }
  // Upper case is applied before the macros are expanded, so the text they bring in keeps its own
  // case.
  const std::string mask = ExpandMacros(UpperCaseStr(Word(1)));
  std::optional<std::string> file = FindNewestFile(mask);
  // With MissingOk the line is passed over without a message. The caller returns in both cases,
  // and only the aborted run tells them apart.
  if (!file && !g_manager.MissingOk) ControlFileError("? " + FileErrorText(mask, KesErrorCode::kFileNotFound));
  return file;
}

void ControlFileParser::TakePrivateList() {
  const std::optional<std::string> file = ListedFile();
  if (!file) return;
  const std::string zone_text = ExpandMacros(Word(2));
  // Asked before the file is counted. A line whose file is missing but tolerated does not count,
  // so the next PVTLIST may still name the zone. A zone of 0 or none keeps the one from the main
  // address.
  if (private_lists_.Empty()) {
    if (const uint16_t zone = DigitsToWord(zone_text); zone != 0) settings_.PrivateListZone = zone;
  } else if (!zone_text.empty()) {
    run_.WriteLine("  - Warning: Zone parameter can only be used with first PVTLIST");
  }
  // The line end in front keeps the first line of this list apart from a last line before it that
  // was not ended.
  if (!private_lists_.IncorporateList(*file, "\r\n")) Stop();
}

void ControlFileParser::TakePointList() {
  const std::optional<std::string> file = ListedFile();
  if (!file) return;
  std::string boss_line;
  // The last POINTLIST line decides: without a boss address of its own it clears the one set
  // earlier.
  settings_.PointListBoss = {};
  if (!Word(2).empty()) {
    const std::optional<NetAddress> boss = ParseFullAddress(Word(2));
    // The boss has to be a node, so 2:280/1.5 is refused for its point number.
    if (!boss || boss->Point != 0) {
      ControlFileError(About(keyword_, NeedsAddress(Word(2))));
      return;
    }
    settings_.PointListBoss = *boss;
    // Goes between the lists as a line of its own, for example "Boss,2:280/1", ahead of the points
    // that belong to it.
    boss_line = "Boss," + AddressToText(*boss);
  }
  if (!point_lists_.IncorporateList(*file, "\r\n" + boss_line + "\r\n")) Stop();
}

void ControlFileParser::TakePhone() {
  if (Word(2).empty()) {
    ControlFileError(About(keyword_, kNeedsTwoParameters));
  } else if (const std::optional<NetAddress> address = ParseFullAddress(Word(1))) {
    // Overrides are kept in file order, repeated addresses included, and a long number is cut to
    // what a node record holds.
    settings_.PhoneOverrides.push_back({*address, CutText(Word(2), NodeRecord::kMaxPhone)});
  } else {
    ConsoleError(About(keyword_, NeedsAddress(Word(1))));
  }
}

void ControlFileParser::TakeUse() {
  if (UpperCaseStr(Word(1)) != "ZONE") {
    ConsoleError(About("USE " + std::string(Word(1)), kNotACommand));
  } else if (Word(2).empty()) {
    ConsoleError(About("USE ZONE", kNeedsOneParameter));
  }
  // The errors above do not return; they abort the run, and that keeps this loop from starting.
  // "USE ZONE 1 2" appends 1 and 2 to the zones of earlier lines, and a repeated zone is stored
  // again.
  for (size_t i = 2; i < words_.size() && !run_.Aborted(); ++i) {
    const std::optional<uint16_t> zone = ParseZone(ExpandMacros(words_[i]));
    if (!zone) {
      ConsoleError(About(line_, kNotACommand));
    } else if (settings_.Zones.size() < kMaxZones) {
      settings_.Zones.push_back(*zone);
    }
  }
}

void ControlFileParser::ControlFileError(const std::string& message) {
  if (g_manager.BatchMode()) {
    g_manager.ExitMessage = message;
  } else {
    run_.WriteLine(message);
  }
  Stop();
}

void ControlFileParser::ConsoleError(const std::string& message) {
  run_.WriteLine(message);
  Stop();
}

// Prints nothing, so the message has to be given first.
void ControlFileParser::Stop() {
  g_manager.ExitErrorLevel = ManagerResult::kControlFileError;
  run_.Abort();
}

}  // namespace

std::optional<ControlSettings> ReadControlFile(CompileRun& run, StagedFiles& staged) {
  return ControlFileParser(run, staged).Run();
}

}  // namespace qx
