#include "foundation/status/product_names.h"

#include <algorithm>
#include <iterator>

#include "foundation/text/numbers.h"

namespace qx {
namespace {

struct Product {
  uint16_t Code;
  std::string_view Name;
};

// From the network's published list of product codes.
constexpr Product kProducts[] = {
    {0x00, "Fido"},
    {0x01, "Rover"},
    {0x02, "SEAdog"},
    {0x03, "WinDog"},
    {0x04, "Slick-150"},
    {0x05, "Opus"},
    {0x06, "Dutchie"},
    {0x08, "Tabby"},
    {0x09, "SWMail"},
    {0x0A, "Wolf-68k"},
    {0x0B, "QMM"},
    {0x13, "GS-Point"},
    {0x15, "ComMotion/2"},
    {0x16, "OurBBS Fidomailer"},
    {0x18, "WimpLink"},
    {0x1A, "D'Bridge"},
    {0x1B, "BinkleyTerm"},
    {0x1E, "Daisy"},
    {0x1F, "Polar Bear"},
    {0x20, "The-Box"},
    {0x21, "STARgate/2"},
    {0x23, "TCOMMail"},
    {0x26, "Apple-Netmail"},
    {0x27, "Chameleon"},
    {0x28, "Majik Board"},
    {0x31, "Rose"},
    {0x32, "Paragon"},
    {0x33, "BinkleyTerm/oMMM/ST"},
    {0x34, "StarNet"},
    {0x38, "PBBS"},
    {0x39, "TrapDoor"},
    {0x3A, "Welmat"},
    {0x3C, "Odie"},
    {0x3D, "Quick Gimme"},
    {0x3E, "dbLink"},
    {0x40, "Beagle"},
    {0x41, "Igor"},
    {0x42, "TIMS"},
    {0x43, "Phoenix"},
    {0x4A, "BIX-Mail"},
    {0x4E, "Lora-CBIS"},
    {0x4F, "TDCS"},
    {0x54, "QBoxMail"},
    {0x55, "Number 4"},
    {0x56, "Number 5"},
    {0x58, "Merlin"},
    {0x5B, "Outpost"},
    {0x5E, "rfmail"},
    {0x60, "InfoTex"},
    {0x64, "PC-RAIN"},
    {0x65, "Truffle"},
    {0x67, "White Pointer"},
    {0x69, "Portal of Power"},
    {0x6A, "MacWoof"},
    {0x6D, "HandyMail"},
    {0x71, "Benjamin"},
    {0x72, "RiBBS"},
    {0x76, "SWIFT"},
    {0x79, "Harry the Dirty Dog"},
    {0x94, "Fone-Link"},
    {0x9A, "SCREAM"},
    {0x9B, "MoonMail"},
    {0x9D, "MailLink"},
    {0x9F, "Black Star"},
    {0xA1, "PT"},
    {0xA2, "UltiMail"},
    {0xA6, "Foodo"},
    {0xA8, "Boston BBS"},
    {0xA9, "XenoMail"},
    {0xAA, "XenoLink"},
    {0xAC, "Milquetoast"},
    {0xB5, "CommLink"},
    {0xB9, "MHS"},
    {0xBF, "NextBBS"},
    {0xC4, "ProMailer"},
    {0xC5, "Mega Mail"},
    {0xCA, "Arc-Binkley"},
    {0xCD, "NMS"},
    {0xD6, "Hercules"},
    {0xD8, "BinkEMSI"},
    {0xDE, "Paradise"},
    {0xE0, "T-Mail"},
    {0xE6, "MailMaster"},
    {0xE9, "CrossPoint"},
    {0xEC, "NetWay"},
    {0xF8, "TP Kom"},
    {0xFA, "!!MessageBase"},
};

std::string ProductName(uint16_t code) {
  const Product* product = std::ranges::find(kProducts, code, &Product::Code);
  if (product == std::end(kProducts)) return "Unknown (ID=" + WordToHex(code) + ")";
  return std::string(product->Name);
}

std::string VersionSuffix(uint16_t major, uint16_t minor) {
  constexpr size_t kMaxLength = 6;
  if (major == 0 && minor == 0) return {};
  return (" " + std::to_string(major) + (minor < 10 ? ".0" : ".") + std::to_string(minor)).substr(0, kMaxLength);
}

}  // namespace

std::string RemoteProductName(uint16_t code, uint16_t major, uint16_t minor) {
  std::string& text = g_session.RemoteMailerText;
  if (text.empty()) {
    text = (ProductName(code) + VersionSuffix(major, minor)).substr(0, SessionState::kMaxRemoteMailerText);
  }
  return "~ Using: " + text;
}

std::string_view SessionTypeName(SessionType type) {
  switch (type) {
    case SessionType::kEmsi:
      return "EMSI";
    case SessionType::kFts1:
      return "FTS-1";
    case SessionType::kDietIfna:
      return "FTS-6/DietIFNA";
    case SessionType::kZedZap:
      return "FTS-6/ZedZap";
    case SessionType::kEmsiMd5:
      return "EMSI/MD5";
    case SessionType::kFax:
      return "FAX";
    case SessionType::kNone:
      break;
  }
  return {};
}

}  // namespace qx
