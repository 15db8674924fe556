/*
 * Builds the paths of the nodelist files and reads and writes the header that lies inside the
 * address index. The header is handled as plain bytes at fixed offsets, apart from the index code:
 * extension, revision and phone-digit flag first, then the compile info in a block of its own.
 * That block can be rewritten alone, and its encoder serves both writers.
 */
#include "line/nodelist/nodelist_files.h"

#include <array>

#include "foundation/files/kes_file.h"
#include "foundation/text/strings.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

constexpr int64_t kHeaderOffset = 256;
constexpr int64_t kCompileInfoOffset = 272;
constexpr size_t kCompileInfoSize = 34;
// 272 - 256 + 34 = 50 bytes, so one read or write covers both the header and the compile info.
constexpr size_t kHeaderSize = kCompileInfoOffset - kHeaderOffset + kCompileInfoSize;
constexpr size_t kMaxExtension = 3;

// The first revision in which the phone-digit flag means anything.
constexpr uint16_t kPhoneDigitRevision = 0x0203;

void EncodeCompileInfo(const CompileInfo& info, ByteWriter& out) {
  out.U16(0);
  out.U16(info.CountryCode);
  out.U32(info.Time);
}

// The chain stops at the first step that fails. Flush and close count as steps, so true means that
// they succeeded too.
bool WriteIntoIndex(const std::string& path, int64_t offset, ByteSpan bytes) {
  KesFile file;
  return KesFileOpen(path, kUpdateDenyAll, file) && KesFileWriteAt(file, offset, bytes) && KesFileFlush(file) &&
         KesFileClose(file);
}

}  // namespace

std::string NodelistPath(std::string_view name) { return g_directories.Nodelist + std::string(name); }

std::string RawNodelistPath(std::string_view extension) { return NodelistPath("NODELIST." + std::string(extension)); }

bool NodelistIndexHeader::NamesRawNodelist() const {
  return !Extension.empty() && !EqualsIgnoreCase(Extension, kNoRawNodelist);
}

NodelistIndexHeader ReadNodelistIndexHeader() {
  KesFile file;
  if (!KesFileOpen(NodelistPath(kAddressIndexName), kReadDenyWrite, file)) return {};
  std::array<uint8_t, kHeaderSize> bytes{};
  // After a short read the fields are still taken from the buffer, but Valid becomes false.
  const bool complete = KesFileReadAt(file, kHeaderOffset, bytes);

  ByteReader in(bytes);
  NodelistIndexHeader header;
  header.Extension = in.Counted(kMaxExtension);
  header.Revision = in.BigU16();
  // The flag is ignored in older revisions: with revision 0x0202 a byte of 1 still gives false.
  header.ShiftPhoneDigits = in.U8() != 0 && header.Revision >= kPhoneDigitRevision;
  in.At(kCompileInfoOffset - kHeaderOffset).U16();
  header.Compiled = {in.U16(), in.U32()};
  header.Valid = complete && header.Revision >= NodelistIndexHeader::kOldestRevision &&
                 header.Revision <= NodelistIndexHeader::kNewestRevision;
  return header;
}

bool WriteNodelistIndexHeader(const std::string& index_path, const NodelistIndexHeader& header) {
  ByteWriter out(kHeaderSize);
  out.Counted(LowerCaseStr(header.Extension), kMaxExtension);
  out.BigU16(NodelistIndexHeader::kCurrentRevision);
  out.U8(header.ShiftPhoneDigits ? 1 : 0);
  EncodeCompileInfo(header.Compiled, out.At(kCompileInfoOffset - kHeaderOffset));
  return WriteIntoIndex(index_path, kHeaderOffset, out.View());
}

// Writes only from offset 272 on, so the extension, revision and flag before it stay as they are.
bool WriteCompileInfo(const std::string& index_path, const CompileInfo& info) {
  ByteWriter out(kCompileInfoSize);
  EncodeCompileInfo(info, out);
  return WriteIntoIndex(index_path, kCompileInfoOffset, out.View());
}

}  // namespace qx
