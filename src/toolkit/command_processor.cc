/*
 * Turns key presses into commands by way of a table of bindings, each for a single key or a
 * sequence of two. Next hands out injected commands first and reads a key only when there are
 * none. ScopedKeys changes a processor's table for as long as it lives and then puts the previous
 * one back.
 */
#include "toolkit/command_processor.h"

#include <algorithm>
#include <utility>

namespace qx {
namespace {

bool Binds(const KeyBinding& binding, Key first, std::optional<Key> second) {
  if (!IsSameKey(binding.First, first)) return false;
  // With two second keys, they are compared; otherwise the binding fits only if both are absent. A
  // lone key thus never matches a sequence.
  return binding.Second && second ? IsSameKey(*binding.Second, *second) : binding.Second == second;
}

}  // namespace

// Keys that produce a character are compared by it alone, so two key words with the same character
// count as one key. The rest must be equal as a whole.
bool IsSameKey(Key a, Key b) { return KeyChar(a) != 0 ? KeyChar(a) == KeyChar(b) : a == b; }

KeyTable::KeyTable(std::initializer_list<KeyBinding> bindings) : bindings_(bindings) {}

void KeyTable::Bind(const KeyBinding& binding) {
  // Removing the old binding first matters, because Find returns the first match and the new one
  // is added at the end.
  std::erase_if(bindings_, [&](const KeyBinding& old) { return Binds(old, binding.First, binding.Second); });
  bindings_.push_back(binding);
}

std::optional<Command> KeyTable::Find(Key first, std::optional<Key> second) const {
  const auto found =
      std::ranges::find_if(bindings_, [&](const KeyBinding& binding) { return Binds(binding, first, second); });
  return found == bindings_.end() ? std::nullopt : std::optional(found->Bound);
}

bool KeyTable::StartsSequence(Key key) const {
  return std::ranges::any_of(
      bindings_, [&](const KeyBinding& binding) { return binding.Second && IsSameKey(binding.First, key); });
}

KeyTable DefaultListKeys() {
  return {
      {Key::kUp, Command::kUp},           {Key::kDown, Command::kDown},       {Key::kLeft, Command::kLeft},
      {Key::kRight, Command::kRight},     {Key::kPgUp, Command::kPageUp},     {Key::kPgDn, Command::kPageDown},
      {Key::kHome, Command::kFirst},      {Key::kEnd, Command::kLast},        {Key::kCtrlPgUp, Command::kFirst},
      {Key::kCtrlPgDn, Command::kLast},   {Key::kEnter, Command::kSelect},    {Key::kEsc, Command::kQuit},
      {Key::kMouseLeft, Command::kMouse}, {Key::kMouseRight, Command::kQuit}, {Key::kMouseLeftRight, Command::kHelp},
  };
}

Command CommandProcessor::Next() {
  // Cleared so that an injected command doesn't appear to come from the key before it.
  last_key_ = {};
  if (injected_.empty()) {
    last_command_ = Read();
  } else {
    last_command_ = injected_.front();
    injected_.pop_front();
  }
  return last_command_;
}

Command CommandProcessor::Read() {
  if (!reader_) return Command::kError;
  last_key_ = reader_();
  const Key first = last_key_.Word;
  // The sequence is tried first, so a key that starts one is not looked up alone. If the second
  // key doesn't fit, both are used up and the result is kNone.
  if (keys_.StartsSequence(first)) {
    last_key_ = reader_();
    return keys_.Find(first, last_key_.Word).value_or(Command::kNone);
  }
  // An unbound key that has a character is passed on as kCharacter, with the key itself left in
  // last_key_.
  return keys_.Find(first).value_or(KeyChar(first) != 0 ? Command::kCharacter : Command::kNone);
}

ScopedKeys::ScopedKeys(CommandProcessor& processor, KeyTable keys)
    : processor_(processor), previous_(std::exchange(processor.Keys(), std::move(keys))) {}

ScopedKeys::ScopedKeys(CommandProcessor& processor, std::initializer_list<KeyBinding> changes)
    : processor_(processor), previous_(processor.Keys()) {
  // Bound on top of the current table, whereas the other constructor replaces it entirely.
  for (const KeyBinding& binding : changes) processor.Keys().Bind(binding);
}

// Restores the whole table, so bindings added meanwhile are lost. Nested scopes must end in
// reverse order, and the processor must outlive them.
ScopedKeys::~ScopedKeys() { processor_.Keys() = std::move(previous_); }

}  // namespace qx
