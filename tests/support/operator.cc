/*
 * Plays a script of steps against the program and reads its screen. The fake clock calls TakeTurn
 * after each sleep, and that takes at most one step, only when no key is waiting. A check queued
 * behind a key therefore runs after that key has left the buffer and the program sleeps again.
 */
#include "support/operator.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/text/strings.h"
#include "platform/process.h"

namespace qx::test {
namespace {

constexpr int64_t kPatienceMs = 3'600'000;

std::string Readable(std::string_view text) {
  std::string utf8;
  // Line feeds stay as they are to keep the rows apart; other characters become their glyphs.
  for (const char c : text) AppendUtf8(c == '\n' ? U'\n' : GlyphOf(c), utf8);
  return utf8;
}

}  // namespace

std::string ScreenLine(int row) {
  std::string line;
  for (const Cell& cell : ScreenRow(row)) line += cell.Char;
  return line.erase(line.find_last_not_of(' ') + 1);
}

std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= ScreenRows(); ++row) text += ScreenLine(row) + '\n';
  return text;
}

// Columns count from 1, the cells of a row from 0.
Cell ScreenCell(int column, int row) { return ScreenRow(row)[column - 1]; }

void InjectKeys(std::initializer_list<Key> keys) {
  for (const Key key : keys) InjectKeyEvent({key});
}

void InjectText(std::string_view text) {
  for (const char c : text) InjectKeyEvent({KeyOfChar(c)});
}

Operator::Operator(FakeClock& clock) : clock_(clock), last_step_ms_(clock.ElapsedMs()) {
  SimulateKeyboard(true);
  clock_.OnSleep([this] { TakeTurn(); });
}

Operator::~Operator() {
  // The action holds a pointer to this object, so it has to leave the clock before the object
  // goes.
  clock_.OnSleep(nullptr);
  SimulateKeyboard(false);
  EXPECT_TRUE(Done()) << steps_.size() << " steps of the operator were never taken";
}

Operator& Operator::Press(Key key, int times) {
  // Each repeat is a step of its own, so the program reads one key before the next arrives.
  for (int i = 0; i < times; ++i) Then([key] { InjectKeys({key}); });
  return *this;
}

Operator& Operator::Type(std::string_view text) {
  for (const char c : text) Press(KeyOfChar(c));
  return *this;
}

Operator& Operator::Click(int column, int row, Key button) {
  return Then([=] { InjectKeyEvent({button, column, row}); });
}

Operator& Operator::Sees(std::string text) {
  return Then([text = std::move(text)] {
    EXPECT_TRUE(Contains(ScreenText(), text)) << '"' << Readable(text) << "\" is not on\n" << Readable(ScreenText());
  });
}

Operator& Operator::Then(std::function<void()> action) {
  steps_.push_back(std::move(action));
  return *this;
}

void Operator::TakeTurn() {
  if (!steps_.empty() && !PeekKeyEvent()) {
    // The step leaves the queue before it runs, since it may add steps or sleep, which leads back
    // here.
    const std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    last_step_ms_ = clock_.ElapsedMs();
    // A key that the program leaves unread also ends up here, because it holds back the steps
    // behind it.
    step();
  } else if (clock_.ElapsedMs() - last_step_ms_ > kPatienceMs) {
    ADD_FAILURE() << "The program still waits, at\n" << Readable(ScreenText());
    EndProcess(EXIT_FAILURE);
  }
}

}  // namespace qx::test
