/*
 * Writes the remote's identity and addresses from g_call to a temporary file, once until it is
 * erased. g_written_name carries the state: WriteRemoteInfoFile sets it after a complete write,
 * RemoteInfoFileName reports it and EraseRemoteInfoFile clears it. What changes in g_call after
 * the write does not reach the file until it has been erased and written again.
 */
#include "session/handshake/remote_info_file.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/files/kes_file.h"
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

constexpr size_t kFileSize = 1292;
constexpr size_t kReservedSize = 4;

std::string g_written_name;

// The order of these calls is the layout of the file; a member moved or added here shifts those
// behind it.
void EncodeIdentity(const SystemIdentity& identity, ByteWriter& out) {
  out.Counted(identity.SystemName, SystemIdentity::kMaxSystemName);
  out.Counted(identity.Sysop, SystemIdentity::kMaxSysop);
  out.Counted(identity.Location, SystemIdentity::kMaxLocation);
  out.Counted(identity.Phone, SystemIdentity::kMaxPhone);
  out.Counted(identity.Domain, SystemIdentity::kMaxDomain);
  out.I32(identity.Speed);
  out.Counted(identity.NodelistFlags, SystemIdentity::kMaxFlags);
  identity.Address.Encode(out);
  out.Zeros(kReservedSize);
  out.U32(static_cast<uint32_t>(identity.Time));
  out.Counted(identity.TzUtc, SystemIdentity::kMaxTzUtc);
  out.Counted(identity.MailerTag, SystemIdentity::kMaxMailerTag);
  out.Counted(identity.Password, SystemIdentity::kMaxPassword);
}

Bytes EncodeRemoteInfo() {
  ByteWriter out(kFileSize);
  EncodeIdentity(g_call.Remote, out);
  // The count precedes the entries, and each entry is an address and one byte that is 1 when the
  // address is denied.
  out.I32(static_cast<int32_t>(g_call.RemoteAkas.size()));
  for (const RemoteAka& aka : g_call.RemoteAkas) {
    aka.Address.Encode(out);
    out.U8(aka.Denied ? 1 : 0);
  }
  return out.Take();
}

}  // namespace

bool WriteRemoteInfoFile() {
  if (!g_written_name.empty()) return true;
  const std::string name = SystemFile("QXREMINF.TMP");
  // A file left by a crash would keep its permissions.
  KesDeleteFile(name);
  if (!WriteWholeFile(name, EncodeRemoteInfo(), kUpdateDenyAll | KesOpenMode::kPrivate)) {
    LogWrite("? " + FileErrorText(name));
    // A failed write may leave part of a file. The name is still unset, so the next call tries
    // again.
    KesDeleteFile(name);
    return false;
  }
  g_written_name = name;
  return true;
}

std::string RemoteInfoFileName() { return g_written_name; }

void EraseRemoteInfoFile() {
  if (!g_written_name.empty()) KesDeleteFile(g_written_name);
  g_written_name.clear();
}

}  // namespace qx
