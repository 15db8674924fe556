#include "mail/route/route_format.h"

#include <string_view>

#include "startup/config/directories.h"

namespace qx {
namespace {

constexpr std::string_view kSignature = "Tolvarend Binary Route File\r\n\x1A";
constexpr size_t kSignatureSize = 46;
constexpr uint32_t kFingerprint = 0xC3C4FF00;
constexpr uint32_t kUnusedChecksum = 0xFFFFFFFF;
constexpr size_t kRevisionOffset = 66;
constexpr uint32_t kRevision = 0x100;

}  // namespace

std::string RouteBinaryPath() { return g_directories.Outbound + "ROUTE.QX@"; }

Bytes RouteBinaryHeader::Encode() const {
  ByteWriter out(kSize);
  out.Asciiz(kSignature, kSignatureSize);
  out.U32(kFingerprint);
  out.U32(static_cast<uint32_t>(CompileTime));
  out.U32(static_cast<uint32_t>(SourceTime));
  out.U32(kUnusedChecksum);
  out.U32(kUnusedChecksum);
  out.At(kRevisionOffset).U32(kRevision);
  return out.Take();
}

bool RouteBinaryHeader::IsValid(ByteSpan bytes) {
  ByteReader in(bytes);
  return in.Asciiz(kSignatureSize) == kSignature && in.U32() == kFingerprint &&
         in.At(kRevisionOffset).U32() == kRevision;
}

std::string RouteErrorText(RouteError error) {
  switch (error) {
    case RouteError::kNone:
      break;
    case RouteError::kPollDescriptor:
      return "Unable to generate poll message descriptor";
    case RouteError::kInvalidToken:
      return "Invalid token encountered in binary route file";
    case RouteError::kInvalidBinaryFormat:
      return "Invalid format encountered in binary route file";
    case RouteError::kCannotCompile:
      return "Unable to compile route file";
    case RouteError::kSourceFormat:
      return "Invalid format encountered in route file";
    case RouteError::kSourceCommand:
      return "Invalid/unknown command encountered in route file";
  }
  return {};
}

}  // namespace qx
