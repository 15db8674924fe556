/*
 * Keeps directory listings in memory and updates them from inotify events, so that repeated
 * lookups need not read the directory. Read finds a listing by device and inode, first applies the
 * waiting events, and lists the directory again only if neither the events nor an equal time stamp
 * vouch for the names. Unchanged checks names noted earlier against the same listings. The inotify
 * descriptor and the listings belong together and are dropped together.
 */
#include "platform/directory_cache.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/code_page.h"

namespace qx {
namespace {

// Spellings stay sorted and free of duplicates, so "README" and "Readme" compare equal as a list
// in whatever order they were found. An event for a name that the listing already caught changes
// nothing.
void AddName(DirectoryNames& names, const std::string& name) {
  std::vector<std::string>& spellings = names[UpperCaseStr(name)];
  const auto place = std::ranges::lower_bound(spellings, name);
  if (place == spellings.end() || *place != name) spellings.insert(place, name);
}

void DropName(DirectoryNames& names, const std::string& name) {
  const auto found = names.find(UpperCaseStr(name));
  if (found == names.end()) return;
  std::erase(found->second, name);
  // No key may keep an empty list: Unchanged takes a missing key to mean that the name does not
  // exist.
  if (found->second.empty()) names.erase(found);
}

KesErrorCode ListDirectory(const std::string& path, DirectoryNames& names) {
  names.clear();
  DIR* directory = opendir(path.c_str());
  if (directory == nullptr) return MapOsReturnCode(errno);
  errno = 0;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") AddName(names, name);
    // readdir returns null both at the end and on failure, and only errno tells them apart.
    // AddName may have altered it, so it is cleared before each call.
    errno = 0;
  }
  // Saved before closedir can overwrite it.
  const int error = errno;
  closedir(directory);
  return error == 0 ? KesErrorCode::kNone : MapOsReturnCode(error);
}

// A directory's time stamp is too coarse to tell our own changes from another program's, so the kernel's change
// events keep the listings exact. The stamp still catches what the kernel does not hear of: another host's writes.
class DirectoryCache {
 public:
  KesErrorCode Read(const std::string& path, const DirectoryNames*& names, DirectoryIdentity& directory) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return MapOsReturnCode(errno);
    // Comes after stat, so that the events can account for the stamp just taken. In the other
    // order, a change between the two would show a new stamp without its event and force a reread.
    ApplyEvents();

    const Identity identity{status.st_dev, status.st_ino};
    directory = {status.st_dev, status.st_ino};
    const Stamp stamp{status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
    // A full cache is emptied as a whole, which also closes the watches. This has to precede the
    // reference taken below, which Forget would leave dangling.
    if (listings_.size() >= kMaxListings && !listings_.contains(identity)) Forget();
    Listing& listing = listings_[identity];
    // A new listing has no watch and so is always read. With a watch, a changed stamp is accepted
    // if events were applied since the last call.
    const bool current = listing.Watch >= 0 && (listing.Changed || listing.LastStamp == stamp);
    listing.Changed = false;
    listing.LastStamp = stamp;
    names = &listing.Names;
    if (current) return KesErrorCode::kNone;

    // The watch comes first, so that no change falls between it and the listing.
    if (events_ < 0) events_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // If this fails, Watch is -1 and the directory is listed again at each call.
    listing.Watch = inotify_add_watch(events_, path.c_str(), kAdded | kRemoved | IN_ONLYDIR);
    const KesErrorCode error = ListDirectory(path, listing.Names);
    if (error != KesErrorCode::kNone) listings_.erase(identity);
    return error;
  }

  bool Unchanged(std::span<const ListedName> names) {
    if (names.empty()) return true;
    ApplyEvents();
    return std::ranges::all_of(names, [this](const ListedName& name) {
      const Identity identity{static_cast<dev_t>(name.Directory.Device), static_cast<ino_t>(name.Directory.Inode)};
      const auto listing = listings_.find(identity);
      // Without a watched listing nothing is known, and the answer is the cautious one: changed.
      if (listing == listings_.end() || listing->second.Watch < 0) return false;
      const auto found = listing->second.Names.find(name.Key);
      return found != listing->second.Names.end() ? found->second == name.Spellings : name.Spellings.empty();
    });
  }

  void Forget() {
    listings_.clear();
    if (events_ >= 0) close(events_);
    events_ = -1;
  }

 private:
  using Identity = std::pair<dev_t, ino_t>;
  using Stamp = std::pair<time_t, long>;

  struct Listing {
    DirectoryNames Names;
    int Watch = -1;
    Stamp LastStamp;
    bool Changed = false;  // Events explain a new stamp.
  };

  static constexpr size_t kMaxListings = 128;
  static constexpr uint32_t kAdded = IN_CREATE | IN_MOVED_TO;
  static constexpr uint32_t kRemoved = IN_DELETE | IN_MOVED_FROM;

  void ApplyEvents() {
    // Each read takes all the events that fit; one that left room for the largest found no more.
    constexpr ssize_t kLargestEvent = sizeof(inotify_event) + NAME_MAX + 1;
    std::array<char, 4096> buffer;
    for (bool more = true; more && events_ >= 0;) {
      const ssize_t size = read(events_, buffer.data(), buffer.size());
      if (size <= 0) return;
      // With NAME_MAX at 255 the largest event takes 16 + 255 + 1 = 272 bytes. A read of up to
      // 3824 bytes left room for it, so the queue was empty; a longer one calls for another read.
      more = size + kLargestEvent > std::ssize(buffer);
      for (ssize_t offset = 0; offset < size;) {
        inotify_event event{};
        // Copied out because the char buffer promises no alignment for the structure.
        std::memcpy(&event, &buffer[offset], sizeof event);
        // The kernel has dropped events, so no listing can be relied on.
        if ((event.mask & IN_Q_OVERFLOW) != 0) return Forget();
        // `len` includes padding; the string ends at the first null byte, while the offset must
        // step over the whole length.
        Apply(event, event.len > 0 ? &buffer[offset + sizeof event] : "");
        offset += static_cast<ssize_t>(sizeof event + event.len);
      }
    }
  }

  void Apply(const inotify_event& event, const std::string& name) {
    const auto found = std::ranges::find(listings_, event.wd, [](const auto& entry) { return entry.second.Watch; });
    // A watch can outlive its listing, as when Read erased the listing after an error.
    if (found == listings_.end()) return;
    Listing& listing = found->second;
    listing.Changed = true;
    if ((event.mask & kAdded) != 0) AddName(listing.Names, name);
    if ((event.mask & kRemoved) != 0) DropName(listing.Names, name);
    // The kernel has ended the watch, for instance because the directory was deleted. This comes
    // last, since erasing invalidates `listing`.
    if ((event.mask & IN_IGNORED) != 0) listings_.erase(found);
  }

  std::map<Identity, Listing> listings_;
  int events_ = -1;
};

DirectoryCache& Cache() {
  static DirectoryCache cache;
  // A forked copy would take events away from its parent.
  [[maybe_unused]] static const int registered = pthread_atfork(nullptr, nullptr, [] { cache.Forget(); });
  return cache;
}

}  // namespace

KesErrorCode ReadDirectoryNames(const std::string& host_directory, const DirectoryNames*& names) {
  DirectoryIdentity identity;
  return ReadDirectoryNames(host_directory, names, identity);
}

KesErrorCode ReadDirectoryNames(const std::string& host_directory, const DirectoryNames*& names,
                                DirectoryIdentity& identity) {
  // An empty path means the current directory. As listings go by device and inode, "." finds the
  // right one after a change of directory.
  return Cache().Read(host_directory.empty() ? "." : host_directory, names, identity);
}

bool NamesUnchanged(std::span<const ListedName> names) { return Cache().Unchanged(names); }

}  // namespace qx
