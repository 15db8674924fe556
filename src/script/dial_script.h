// Dial scripts: text files that reach, and log into, a system that a plain dial string cannot. See docs/scripts.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

struct ScriptCall {
  // The script's path; ".SCR" is added when it has no extension.
  std::string FileName = {};
  // Both are shown in the window.
  std::string SystemName = {};
  std::string AddressText = {};
  // The number as prepared for dialling. One that begins with the character 1 names the script to run instead.
  std::string PhoneSpec = {};
  // The number as listed: the variable SYSNUM.
  std::string SysNum = {};
  // The highest rate that the script may set.
  int Speed = 0;
  // The called bundle; the terminal has none.
  std::optional<int> BundleSlot = std::nullopt;
};

enum class ScriptResult : uint8_t {
  kSuccess,  // The caller takes the line for connected.
  kAborted,  // By the operator; or the line was not idle, and nothing ran.
  kFailed,
  kError,  // The script is missing or wrong.
  // The script was the mail session, and has settled and recorded it. Never in terminal mode.
  kSessionOk,
  kSessionFailed,
};

struct ScriptOutcome {
  ScriptResult Result = ScriptResult::kSuccess;
  // In terminal mode: carrier came up during the run, and the elapsed clock has counted since then.
  bool GotCarrier = false;
  // The outbound mail could not be prepared or settled: the program must end.
  bool EndProgram = false;
  // Of the script that ran, without its directory.
  std::string FileName = {};
};

// In capitals, and with ".SCR" when it has no extension.
std::string ScriptFileName(std::string_view name);

// Runs a script in a window of its own. Errors have been shown and logged when it returns.
ScriptOutcome RunDialScript(ScriptCall call);

}  // namespace qx
