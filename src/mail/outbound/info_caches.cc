/*
 * Carries the NetMail index and the bundle table over a restart in two files. Saving stamps each
 * file with a time from g_semaphores.SeenTimes, and loading compares the stamps with the present
 * times of the files they stand for, so staleness shows without scanning any mail. The message
 * cache also holds the NetMail rescan time in its own header. Loading restores both parts or
 * neither, and deletes the files whatever the outcome.
 */
#include "mail/outbound/info_caches.h"

#include <optional>
#include <string_view>
#include <vector>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/status/file_error.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/work_files.h"
#include "mail/store/file_info_list.h"
#include "mail/store/netmail_index.h"
#include "startup/config/directories.h"
#include "startup/config/options.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

// The contents of QXMSGINF.QX$.
struct MsgCache {
  // The length is given because the signature ends in a NUL, which a view made from the bare
  // literal would drop.
  static constexpr std::string_view kSignature{"QXXSIG\x1A\0", 8};
  static constexpr uint16_t kRevision = 0x0100;
  static constexpr size_t kHalf = OutboundMsgEntry::kHalfSize;

  uint16_t Capacity = 0;
  uint16_t LockedCount = 0;
  uint32_t NetmailRescanTime = 0;
  Flags<IndexStatus> StatusBits;
  std::vector<OutboundMsgEntry> Entries;

  Bytes Encode() const;
  static std::optional<MsgCache> Decode(ByteSpan bytes);
};

// Writes a 24-byte header, then the first halves of all entries in order, then all second halves.
// With three entries the halves lie as 1a 2a 3a 1b 2b 3b. Decode depends on this order, so both
// must change together.
Bytes MsgCache::Encode() const {
  ByteWriter out;
  out.Text(kSignature);
  out.U16(kRevision);
  out.U16(Capacity);
  out.U16(static_cast<uint16_t>(Entries.size()));
  out.U16(LockedCount);
  out.U32(NetmailRescanTime);
  out.U32(StatusBits.bits());
  ByteWriter second_halves;
  for (const OutboundMsgEntry& entry : Entries) {
    const auto bytes = entry.Encode();
    out.Raw(ByteSpan(bytes).first(kHalf));
    second_halves.Raw(ByteSpan(bytes).last(kHalf));
  }
  out.Raw(second_halves.View());
  return out.Take();
}

// Reads the fields in the order in which Encode wrote them. ReadCaches passes empty bytes for a
// file it could not read, so short input has to end in nullopt.
std::optional<MsgCache> MsgCache::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  if (AsText(in.Raw(kSignature.size())) != kSignature || in.U16() != kRevision) return std::nullopt;
  MsgCache cache;
  cache.Capacity = in.U16();
  const size_t count = in.U16();
  cache.LockedCount = in.U16();
  cache.NetmailRescanTime = in.U32();
  cache.StatusBits = Flags<IndexStatus>::FromBits(in.U32());
  ByteReader first_halves(in.Raw(count * kHalf));
  ByteReader second_halves(in.Raw(count * kHalf));
  // One check covers the header and both blocks of halves, and it stands before the loop so that
  // no entry is built from a short file. A count equal to the capacity passes; zero is refused, as
  // SaveInfoCaches writes no empty index.
  if (!in.Ok() || count == 0 || count > cache.Capacity) return std::nullopt;

  // Both readers advance in step, so the i-th first half meets the i-th second half again.
  for (size_t i = 0; i < count; ++i) {
    ByteWriter whole;
    whole.Raw(first_halves.Raw(kHalf));
    whole.Raw(second_halves.Raw(kHalf));
    cache.Entries.push_back(OutboundMsgEntry::Decode(whole.View()));
  }
  return cache;
}

// The rescan time is the one last recorded in SeenTimes, not the semaphore's present time. A
// semaphore touched since then therefore makes the cache stale at the next start.
MsgCache CacheOfIndex() {
  const std::span<OutboundMsgEntry> entries = g_netmail_index.Entries();
  return {.Capacity = static_cast<uint16_t>(g_netmail_index.Capacity()),
          .LockedCount = static_cast<uint16_t>(g_netmail_index.LockedCount()),
          .NetmailRescanTime = static_cast<uint32_t>(g_semaphores.SeenTimes.NetmailDirectory),
          .StatusBits = g_netmail_index.StatusBits(),
          .Entries = {entries.begin(), entries.end()}};
}

// The stamp is set after the contents, because a later write would move the file's time again. The
// first step that fails skips the rest and is reported.
bool WriteCache(const std::string& path, ByteSpan contents, UnixTime stamp) {
  KesFile file;
  if (KesFileCreate(path, kUpdateDenyAll, file) && KesFileWriteAll(file, contents) && KesFileSetTime(file, stamp) &&
      KesFileClose(file)) {
    return true;
  }
  return ShowFileError(path);
}

// If the bundle table cannot be written, the message cache is not tried; SaveInfoCaches then
// removes whatever was left behind.
bool WriteCaches() {
  const RescanTimes& seen = g_semaphores.SeenTimes;
  const UnixTime table_stamp = seen.RouteFile != 0 ? seen.RouteFile : seen.SemaphoreDirectory;
  return WriteCache(BundleCachePath(), g_bundles.Table().Encode(), table_stamp) &&
         WriteCache(MsgCachePath(), CacheOfIndex().Encode(), seen.SemaphoreDirectory);
}

void DeleteCaches() {
  KesDeleteFile(BundleCachePath());
  KesDeleteFile(MsgCachePath());
}

// Times must be equal, not merely older or newer, so a route file replaced by an older copy also
// makes the caches stale. The NetMail rescan time found here is stored in SeenTimes even when the
// answer is false.
bool AreCurrent(const MsgCache& cache) {
  const std::string rescan_name(kRescanSemaphoreName);
  const UnixTime netmail_rescan_time = WriteTimeOf(g_directories.Netmail + rescan_name);
  g_semaphores.SeenTimes.NetmailDirectory = netmail_rescan_time;
  return WriteTimeOf(SystemFile(kRouteFileName)) == WriteTimeOf(BundleCachePath()) &&
         WriteTimeOf(g_directories.Semaphore + rescan_name) == WriteTimeOf(MsgCachePath()) &&
         WriteTimeOf(SystemFile(kEventFileName)) == WriteTimeOf(FileInfoListPath()) &&
         netmail_rescan_time == cache.NetmailRescanTime;
}

bool ReadCaches() {
  const std::optional<BundleTable> table =
      BundleTable::Decode(ReadWholeFile(BundleCachePath(), kReadDenyWrite).value_or(Bytes()));
  const std::optional<MsgCache> cache =
      MsgCache::Decode(ReadWholeFile(MsgCachePath(), kReadDenyWrite).value_or(Bytes()));
  // Both files are decoded and checked before either global is touched, so one bad file cannot
  // leave an index without its bundle table.
  if (!table || !cache || !AreCurrent(*cache)) return false;
  g_bundles.Table() = *table;
  g_netmail_index.Restore(cache->Capacity, cache->Entries, cache->LockedCount, cache->StatusBits);
  return true;
}

}  // namespace

std::string MsgCachePath() { return g_directories.Semaphore + "QXMSGINF.QX$"; }

std::string BundleCachePath() { return g_directories.Outbound + "QXBDLINF.QX$"; }

void SaveInfoCaches() {
  const bool worth_saving = g_bundles.Table().SlotsUsed() > 0 && g_netmail_index.Count() > 0 && !g_options.ForceRescan;
  if (worth_saving && WriteCaches()) return;
  // Also reached when WriteCaches fails, perhaps with one file complete. The file info list goes
  // too, since AreCurrent accepts the caches only together with it.
  DeleteCaches();
  KesDeleteFile(FileInfoListPath());
}

// The index and the table are emptied first, so that every failure leaves them empty. Deleting the
// caches has to wait until ReadCaches is done.
bool LoadInfoCaches() {
  g_netmail_index.Reset();
  g_bundles.ResetBundleTable();
  const bool loaded = !g_options.ForceRescan && ReadCaches();
  DeleteCaches();
  // Without a restored table nothing refers to the bundles and packets still on disk, so they are
  // deleted and have to be built anew.
  if (!loaded) {
    KesDeleteFile(FileInfoListPath());
    DeleteOutboundWorkFiles();
  }
  return loaded;
}

}  // namespace qx
