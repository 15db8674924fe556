/*
 * Hands word lists to ParseNodeMgrOptions and reads the outcome from the globals g_manager and
 * g_window_style.
 */
#include "nodelist_manager/manager_options.h"

#include <gtest/gtest.h>

#include "foundation/text/strings.h"
#include "nodelist_manager/manager_state.h"
#include "toolkit/window_style.h"

namespace qx {
namespace {

TEST(ManagerOptionsTest, TheStrongestVerbCountsButAnOperandIsNoVerb) {
  struct Case {
    const char* Parameters;
    ManagerVerb Verb;
    bool KillIndex = false;
  };
  // Compile outranks export wherever it stands. The k, C and F after "export nlist" are operands
  // and set neither KillIndexVerb nor a compile verb, while the p that follows A and B counts
  // again.
  for (const Case& test : {Case{"", ManagerVerb::kNone},
                           {"killindex", ManagerVerb::kNone, true},
                           {"/Compile -k", ManagerVerb::kCompile, true},
                           {"p browse -c f", ManagerVerb::kForceCompile},
                           {"export nlist out.txt compile", ManagerVerb::kCompile},
                           {"export nlist k C F", ManagerVerb::kExport},
                           {"/export nlist out.txt A B p", ManagerVerb::kPhoneCompile},
                           {"editfile otherfile c", ManagerVerb::kEditFile}}) {
    // Nothing is reset between rows: KillIndex is true in the third and false in the fourth, so
    // the parser itself must clear the old result.
    ParseNodeMgrOptions("", SplitWords(test.Parameters));
    EXPECT_EQ(g_manager.Verb, test.Verb) << test.Parameters;
    EXPECT_EQ(g_manager.KillIndexVerb, test.KillIndex) << test.Parameters;
  }
}

TEST(ManagerOptionsTest, TheVariableGivesOptionsButNoVerbs) {
  // The first argument is split at blanks and commas. Its "export" is ignored, which leaves
  // BatchMode false.
  ParseNodeMgrOptions(" noshadow,missingok export", {});
  EXPECT_TRUE(g_manager.MissingOk);
  EXPECT_FALSE(g_window_style.Shadow);
  EXPECT_FALSE(g_manager.BatchMode());
}

}  // namespace
}  // namespace qx
