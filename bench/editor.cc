// In a text that fills the editor, a key must cost under a millisecond, and replacing every match linear time.
#include <algorithm>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "foundation/text/strings.h"
#include "nodelist_manager/editor/editor_keys.h"
#include "nodelist_manager/editor/editor_window.h"
#include "nodelist_manager/editor/search_replace.h"
#include "support/operator.h"

namespace qx {
namespace {

constexpr int kFullLines = 29'000;

// Each line holds the word three times in different case, and PadRight to 102 with the line end
// makes 104 bytes, so 29,000 lines are about 3 MB.
std::string RouteLines(int count) {
  const std::string line = PadRight("HOLD 2:280/1 ; hold 2:280/2 ; Hold 2:280/3 ", 102, '.') + "\r\n";
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// At the top of the text, where most lines have to move; each key with its redraw.
double MicrosecondsPerKey(const std::vector<Key>& keys) {
  constexpr int kRounds = 500;
  CommandProcessor commands = MakeEditorCommands();
  EditorWindow editor(commands);
  const std::string text = RouteLines(kFullLines);
  editor.Text().Assign(text);
  for (int round = 0; round < kRounds; ++round) {
    // All keys are queued before the clock starts, 500 rounds of two keys being 1000 events, so
    // the figure leaves out their injection.
    for (const Key key : keys) InjectKeyEvent({key});
  }
  const double seconds = bench::Measure([&] { editor.Process(); }).CpuSeconds;
  // Unchanged text alone would also be the result if no key had been handled; the modified flag
  // shows that they were.
  bench::Require(editor.Text().Modified() && editor.Text().Buffer().Text() == text, "the keys undo each other");
  return seconds * 1e6 / kRounds / static_cast<double>(keys.size());
}

double ReplaceAllSeconds(int lines) {
  CommandProcessor commands = MakeEditorCommands();
  EditorWindow editor(commands);
  const std::string text = RouteLines(lines);
  editor.Text().Assign(text);
  // The input is queued ahead, because Replace runs with nobody at the keyboard.
  test::InjectText("hold\rNOT\ra");
  const double seconds = bench::Measure([&] { SearchReplace(editor).Replace(); }).CpuSeconds;
  // Each match shrinks from four letters to three, so 7250 lines must lose 21,750 bytes. A match
  // missed because of its case would fail here.
  bench::Require(editor.Text().Buffer().Size() == text.size() - 3 * static_cast<size_t>(lines), "all are replaced");
  return seconds;
}

double BestOfThree(int lines) {
  return std::min({ReplaceAllSeconds(lines), ReplaceAllSeconds(lines), ReplaceAllSeconds(lines)});
}

}  // namespace
}  // namespace qx

int main() {
  using qx::Key;
  qx::bench::Report("editor_key_character_cpu", qx::MicrosecondsPerKey({Key::kSpace, Key::kBackspace}), "us");
  qx::bench::Report("editor_key_line_cpu", qx::MicrosecondsPerKey({Key::kEnter, Key::kBackspace}), "us");
  // A quarter is 7250 lines. Linear time gives a ratio near 4, quadratic time one near 16.
  const double quarter = qx::BestOfThree(qx::kFullLines / 4);
  const double full = qx::BestOfThree(qx::kFullLines);
  qx::bench::Report("editor_replace_all_cpu", full, "s");
  qx::bench::Report("editor_replace_all_fourfold", full / quarter, "x");
}
