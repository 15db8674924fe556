/*
 * Sorts received files into kinds by name, swaps extensions and finds a name that the caller
 * accepts. FindUsableName does the last by letting InventName derive each candidate from the one
 * before.
 */
#include "transfer/naming/received_names.h"

#include <set>

#include "foundation/files/move_file.h"
#include "foundation/files/paths.h"
#include "foundation/text/strings.h"
#include "transfer/naming/work_names.h"

namespace qx {
namespace {

constexpr std::string_view kPacketExtension = ".PKT";
constexpr std::string_view kRequestExtension = ".REQ";

// "A.REQ" passes, "A.REQ.REQ" does not. The test for the end comes first, so the subtraction
// cannot wrap.
bool FirstOccurrenceIsEnd(std::string_view name, std::string_view extension) {
  return name.ends_with(extension) && name.find(extension) == name.size() - extension.size();
}

// Overwrites as many characters as `end` has, so it suits only an old extension of the same
// length, and a name at least that long.
std::string WithEnd(std::string name, std::string_view end) {
  name.replace(name.size() - end.size(), end.size(), end);
  return name;
}

std::string InventName(const std::string& path) {
  if (path.ends_with(kTransferTempExtension)) {
    return MakeHexFileName(DirectoryPart(path)) + std::string(kTransferTempExtension);
  }
  return MakeUniqueName(path, IsMailBundleName(path) ? NameCounter::kBundle : NameCounter::kDecimal);
}

}  // namespace

std::string ApplyRequestFileExtension(const std::string& name) {
  return FirstOccurrenceIsEnd(name, kRequestExtension) ? WithEnd(name, kRequestFileExtension) : name;
}

std::string PktNameToTempExt(const std::string& name) {
  // Capitals serve the test alone; the result keeps the case of the name. A bare ".PKT" is left as
  // it is.
  const bool packet =
      name.size() > kPacketExtension.size() && FirstOccurrenceIsEnd(UpperCaseAscii(name), kPacketExtension);
  return packet ? WithEnd(name, kTransferTempExtension) : name;
}

ReceivedKind ClassifyReceivedName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return ReceivedKind::kOther;
  // The packet extension is looked for at the first dot and may have more behind it: "A.pkt.1" is
  // a packet, "A.B.PKT" is not by this test.
  if (name.ends_with(kTransferTempExtension) || StartsWithIgnoreCase(name.substr(dot), kPacketExtension)) {
    return ReceivedKind::kMailPacket;
  }
  return IsMailBundleName(name) ? ReceivedKind::kMailBundle : ReceivedKind::kOther;
}

std::optional<std::string> FindUsableName(std::string path, const std::function<bool(const std::string&)>& usable) {
  // The count need not pass the first name again: FILE.TXT is never among the successors of FILE.TX1.
  for (std::set<std::string> tried; tried.insert(path).second; path = InventName(path)) {
    // Each name is offered once; the first one to recur ends the search.
    if (usable(path)) return path;
  }
  return std::nullopt;
}

}  // namespace qx
