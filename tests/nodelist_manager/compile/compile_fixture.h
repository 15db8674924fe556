/*
 * Gives compile tests a temporary nodelist directory, a second directory for the log and outside
 * lists, and helpers that run a batch compile and inspect its result. The constructor points the
 * program's globals at both directories, so each test starts from the same settings. Compile
 * closes the nodelist before it rebuilds it, while Find and AddressKeys open it and leave it open.
 * A test that rewrites sources after a lookup therefore closes the nodelist first.
 */
#pragma once

#include <gmock/gmock.h>

#include <map>
#include <string>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist_cursor.h"
#include "nodelist_manager/compile/nodelist_compiler.h"
#include "nodelist_manager/manager_state.h"
#include "startup/config/system_setup.h"
#include "support/temp_dir.h"
#include "support/test_nodelist.h"

namespace qx::test {

// A nodelist directory that holds the small nodelist and an empty control file, and the nodelist manager's log.
class CompileFixture : public testing::Test {
 protected:
  CompileFixture() {
    g_program.Kind = ProgramKind::kNodelistManager;
    g_system.AkaTable[0] = {2, 280, 1, 0};
    g_system.CountryCode = 49;
    g_directories.System = outside_.Path();
    g_directories.Nodelist = dir_.Path();
    g_log_settings = {outside_.Path("LOG"), kLogEverything};
    OpenLog(false);
    dir_.Write("NODELIST.001", kSmallNodelist);
    dir_.Write("QXNODE.CTL", "");
  }

  // The errorlevel of a batch compile. What it wrote, and its exit message, are left in output_.
  int Compile(ManagerVerb verb = ManagerVerb::kForceCompile) {
    CloseNodelist();
    // Everything else in the manager state returns to its default, including the exit level and
    // message of the last run. A test sets KillIndexVerb or MissingOk before it calls Compile, and
    // they last over later runs.
    g_manager = {.Verb = verb, .KillIndexVerb = g_manager.KillIndexVerb, .MissingOk = g_manager.MissingOk};
    output_.clear();
    CompileRun run(verb == ManagerVerb::kPhoneCompile ? CompileMode::kPhoneOnly : CompileMode::kFull,
                   [this](std::string_view text) {
                     output_ += text;
                     // Called in the middle of the compile, which lets a test interfere at the
                     // moment a certain message appears.
                     if (on_output_) on_output_(text);
                   });
    RunCompile(run);
    output_ += g_manager.ExitMessage;
    return static_cast<int>(g_manager.ExitErrorLevel);
  }

  int CompileWith(const std::string& control, ManagerVerb verb = ManagerVerb::kForceCompile) {
    dir_.Write("QXNODE.CTL", control);
    // Makes the phone data older than the control file just written, so that a phone-only compile
    // does not take it for current.
    if (verb == ManagerVerb::kPhoneCompile) Age("PHONE.QXA", 10);
    return Compile(verb);
  }

  void Age(const std::string& name, int seconds) const {
    KesFile file;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(KesFileOpen(dir_.Path(name), kUpdateDenyNone, file));
    ASSERT_TRUE(KesFileSetTime(file, KesGetFileTime(dir_.Path(name)).value() - seconds));
  }

  // Every file of the directory but the operator's sources.
  std::map<std::string, std::string> DatabaseFiles() const {
    std::map<std::string, std::string> files;
    // Leftover temporary files are included, so comparing two of these maps also shows whether a
    // compile tidied up.
    for (const std::string& name : dir_.List()) {
      if (name != "NODELIST.001" && name != "QXNODE.CTL") files[name] = dir_.Read(name);
    }
    return files;
  }

  static std::optional<ListedNode> Find(std::string_view address, PhoneLookup phone = PhoneLookup::kAsListed) {
    OpenNodelist();
    // An address that cannot be parsed throws here, whereas an empty result means that the node is
    // not in the database.
    return LookupNode(ParseAddress(address, 0).value(), phone);
  }

  // Each key of the address index as "address boss type".
  static std::vector<std::string> AddressKeys() {
    OpenNodelist();
    std::vector<std::string> keys;
    NodelistCursor cursor;
    while (const auto entry = cursor.Next()) {
      const NodelistKey& key = entry->Key;
      keys.push_back(AddressToText(key.Address) + ' ' + std::to_string(key.BossNet) + '/' +
                     std::to_string(key.BossNode) + ' ' + std::to_string(static_cast<int>(key.Type)));
    }
    return keys;
  }

  std::string Log() const { return outside_.Read("LOG"); }

  TempDir dir_;
  TempDir outside_;
  std::string output_;
  std::function<void(std::string_view)> on_output_;
};

}  // namespace qx::test
