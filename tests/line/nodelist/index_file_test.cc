/*
 * Checks the B-tree index and the record file that the nodelist database is stored in. Both keep a
 * header in record 0 and number their records from 1, and freed records form a chain that later
 * additions draw from. The tests compare stored bytes, run long random changes against a std::map,
 * and damage files on purpose. Damage that the code detects writes a report to TABLEACC.ERR and
 * ends the process with code 137, so those calls run in the child process of EXPECT_EXIT. The
 * parent then reads the report from the shared directory.
 */
#include "line/nodelist/index_file.h"

#include <gmock/gmock.h>

#include <map>
#include <random>

#include "foundation/text/numbers.h"
#include "line/nodelist/phone_cost.h"
#include "startup/config/directories.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::ElementsAre;
using testing::ExitedWithCode;
using testing::HasSubstr;

constexpr size_t kKeyLength = 14;
// One count byte, a four-byte left link and 32 items of 23 bytes make 741. An item holds a
// four-byte reference, a four-byte right link, a length byte and 14 bytes of key.
constexpr size_t kPageSize = 741;

// Zero padding makes the text order of the keys equal to their number order.
std::string KeyOf(int number) { return ZeroPadded(number, 6); }

class IndexFileTest : public testing::Test {
 protected:
  IndexFileTest() { g_directories.System = dir_.Path(); }

  void Create(TaDuplicates duplicates = TaDuplicates::kRefused) { index_.TaCreateIndex(path_, kKeyLength, duplicates); }
  void Reopen(TaDuplicates duplicates = TaDuplicates::kRefused) {
    // Closing first means that what follows is read from the file and not from pages still in
    // memory.
    index_.TaCloseIndex();
    ASSERT_EQ(index_.TaOpenIndex(path_, kKeyLength, duplicates, TaAccess::kWrite), TaError::kNone);
  }
  void AddAscending(int count) {
    for (int i = 1; i <= count; ++i) ASSERT_TRUE(index_.TaAddKey(KeyOf(i), i));
  }
  std::vector<std::pair<std::string, uint32_t>> Walk() {
    std::vector<std::pair<std::string, uint32_t>> entries;
    // A fresh path starts before the first key, and the loop ends at the empty result after the
    // last one.
    TaSearchPath path;
    while (const auto entry = index_.TaNextKey(path)) entries.emplace_back(entry->Key(), entry->Reference());
    return entries;
  }
  TaFileHeader StoredHeader() const { return TaFileHeader::Decode(AsBytes(dir_.Read("INDEX"))); }

  // Checks the fill of every page below this one, as stored, and returns the height.
  static int CheckSubtree(const std::string& file, int32_t number, size_t least_items) {
    if (number == kNoPage) return 0;
    const auto page = TaIndexPage::Decode(AsBytes(file).subspan(number * kPageSize, kPageSize), kKeyLength).value();
    EXPECT_GE(page.Items.size(), least_items);
    const int height = CheckSubtree(file, page.LeftChild, 16);
    for (const auto& item : page.Items) EXPECT_EQ(CheckSubtree(file, item.RightChild, 16), height);
    return height + 1;
  }

  test::TempDir dir_;
  const std::string path_ = dir_.Path("INDEX");
  TaIndexFile index_;
};

TEST_F(IndexFileTest, TheFirstSplitIsStoredByteForByte) {
  Create();
  // A page holds 32 items, so key 33 forces the split: 1 to 16 stay in page 1, 18 to 33 go to page
  // 2, and 17 moves up into the new root, page 3.
  AddAscending(33);
  index_.TaCloseIndex();

  const std::string file = dir_.Read("INDEX");
  ASSERT_EQ(file.size(), 4 * kPageSize);
  // The header holds no free record (-1), a free count of 0, root page 3 and the record size
  // 0x02E5, which is 741.
  EXPECT_EQ(file.substr(0, kPageSize), std::string("\xFF\xFF\xFF\xFF\0\0\0\0\3\0\0\0\xE5\2", 14) + std::string(727, 0));
  EXPECT_EQ(file[kPageSize], 16);
  EXPECT_EQ(file[2 * kPageSize], 16);
  // One item: left link 1, reference 17 (octal 21), right link 2, then the key with its length of
  // 6.
  EXPECT_EQ(file.substr(3 * kPageSize),
            std::string("\1\1\0\0\0\21\0\0\0\2\0\0\0\6", 14) + "000017" + std::string(721, 0));
}

TEST_F(IndexFileTest, RandomChangesAgreeWithAMap) {
  Create();
  std::map<std::string, uint32_t> model;
  std::minstd_rand random;
  // The tree grows to three levels and beyond the cache, and shrinks again.
  for (const unsigned add_percent : {90, 50, 5}) {
    for (uint32_t step = 0; step < 25000; ++step) {
      const std::string key = KeyOf(static_cast<int>(random() % 12000));
      if (random() % 100 < add_percent) {
        // Adding a key that is already there also returns true but keeps the old reference, just
        // as emplace leaves the model's entry unchanged.
        ASSERT_TRUE(index_.TaAddKey(key, step));
        model.emplace(key, step);
      } else {
        ASSERT_EQ(index_.TaDeleteKey(key, 0), model.erase(key) == 1);
      }
      // Probes reach past the largest possible key, 11999, so a search that finds nothing is
      // covered too.
      const std::string probe = KeyOf(static_cast<int>(random() % 12100));
      TaSearchPath path;
      const auto found = index_.TaSearchKey(path, probe);
      const auto expected = model.lower_bound(probe);
      ASSERT_EQ(found ? found->Key() : "none", expected != model.end() ? expected->first : "none");
    }
    Reopen();
    EXPECT_TRUE(Walk() == decltype(Walk())(model.begin(), model.end()));
    CheckSubtree(dir_.Read("INDEX"), StoredHeader().RootPage, 1);
  }

  for (const auto& [key, reference] : model) ASSERT_TRUE(index_.TaDeleteKey(key, 0));
  Reopen();
  const size_t size = dir_.Read("INDEX").size();
  EXPECT_EQ(StoredHeader().RootPage, kNoPage);
  // With the tree empty, all records except the header must be in the free chain.
  EXPECT_EQ(StoredHeader().NumberFree, size / kPageSize - 1);

  AddAscending(2000);
  Reopen();
  EXPECT_EQ(Walk().size(), 2000);
  // The 2000 new keys fit into freed pages, so the file must not grow.
  EXPECT_EQ(dir_.Read("INDEX").size(), size);
}

TEST_F(IndexFileTest, DuplicatesSortByReferenceAndLongKeysAreCut) {
  Create(TaDuplicates::kAllowed);
  const std::string key = "FOURTEEN CHARS";
  // The key is exactly 14 characters, so the rest is cut off. The second 10 repeats an existing
  // pair of key and reference and is not stored again.
  for (const uint32_t reference : {30, 10, 20, 10}) ASSERT_TRUE(index_.TaAddKey(key + " and more", reference));

  EXPECT_EQ(index_.TaFindKey(key + "!")->Reference(), 10);
  EXPECT_FALSE(index_.TaFindKey("FOURTEEN"));
  // Where duplicates are allowed, a deletion needs the matching reference as well as the key.
  EXPECT_FALSE(index_.TaDeleteKey(key, 15));
  EXPECT_TRUE(index_.TaDeleteKey(key, 20));
  EXPECT_THAT(Walk(), ElementsAre(std::pair(key, 10), std::pair(key, 30)));
}

TEST_F(IndexFileTest, AWalkStartsAgainAfterTheEndAndAfterAChange) {
  Create();
  TaSearchPath path;
  EXPECT_FALSE(index_.TaNextKey(path));
  AddAscending(100);

  EXPECT_EQ(index_.TaSearchKey(path, KeyOf(99))->Key(), KeyOf(99));
  // A path is a plain value: the copy stays at key 99 while the original walks on to the end and
  // round to key 1.
  TaSearchPath copy = path;
  EXPECT_EQ(index_.TaNextKey(path)->Key(), KeyOf(100));
  EXPECT_FALSE(index_.TaNextKey(path));
  EXPECT_EQ(index_.TaNextKey(path)->Key(), KeyOf(1));
  EXPECT_EQ(index_.TaNextKey(copy)->Key(), KeyOf(100));

  // The deletion makes the copied path out of date, so its next step begins at the first key
  // instead of reporting the end.
  index_.TaDeleteKey(KeyOf(100), 0);
  EXPECT_EQ(index_.TaNextKey(copy)->Key(), KeyOf(1));
}

TEST_F(IndexFileTest, ADamagedTreeGivesAReport) {
  Create();
  AddAscending(33);
  index_.TaCloseIndex();
  const std::string sound = dir_.Read("INDEX");

  struct Damage {
    const char* What;
    size_t Offset;
    char Value;
    int Record;
  };
  for (const Damage& damage : {Damage{"root past the end", 8, 9, 9},
                               {"negative child", 3 * kPageSize + 4, '\x80', -2147483647},
                               {"too many items", kPageSize, 33, 1},
                               {"cycle", kPageSize + 1, 3, 1},
                               {"keys out of order", 2 * kPageSize + 14, '9', 2}}) {
    SCOPED_TRACE(damage.What);
    std::string damaged = sound;
    damaged[damage.Offset] = damage.Value;
    dir_.Write("INDEX", damaged);
    // Reports are appended, so the part written for earlier damage has to be cut off before
    // comparing.
    const size_t earlier_reports = dir_.Read("TABLEACC.ERR").size();

    EXPECT_EXIT((Reopen(), Walk()), ExitedWithCode(137), "");
    const std::string report = dir_.Read("TABLEACC.ERR").substr(earlier_reports);
    EXPECT_THAT(report, testing::StartsWith("\r\nTable Access Fatal Error generated at    "));
    EXPECT_THAT(report, HasSubstr("\r\nError 1006: Incompatible database format. Recompile nodelist with the correct "
                                  "compiler.\r\n\r\nFile: " +
                                  path_ + "\r\nRecord: " + std::to_string(damage.Record) + "\r\n"));
  }
}

TEST_F(IndexFileTest, NoDamageCrashesOrLoops) {
  Create();
  AddAscending(80);
  index_.TaCloseIndex();
  const std::string sound = dir_.Read("INDEX");

  // The count, and the links and the length byte of the first items, are what a search relies on.
  const std::array<size_t, 7> offsets = {0, 1, 9, 13, 14, 32, 36};
  std::minstd_rand random;
  for (int round = 0; round < 120; ++round) {
    std::string damaged = sound;
    for (int i = 0; i < 3; ++i) {
      const size_t page = 1 + random() % (sound.size() / kPageSize - 1);
      // The first change takes any byte value; the other two stay below 6, so that they often form
      // believable counts and page numbers.
      damaged[page * kPageSize + offsets[random() % offsets.size()]] = static_cast<char>(random() % (i == 0 ? 256 : 6));
    }
    dir_.Write("INDEX", damaged);
    const auto use = [this] {
      Reopen();
      // 37 and 81 share no factor, so this visits the keys 1 to 80 once each in a scattered order:
      // 37, 74, 30 and so on.
      for (int i = 1; i <= 80; ++i) index_.TaDeleteKey(KeyOf(i * 37 % 81), 0);
      AddAscending(80);
      Walk();
      // Getting through the damage unnoticed ends with the same code as a report does, so both
      // pass and a crash fails.
      _exit(137);
    };
    EXPECT_EXIT(use(), ExitedWithCode(137), "") << "round " << round;
  }
}

TEST_F(IndexFileTest, DataFileReusesTheRecordFreedLast) {
  TaDataFile data;
  ASSERT_EQ(data.TaCreateData(path_, PhoneCostRecord::kSize), TaError::kNone);
  for (uint16_t cost = 1; cost <= 3; ++cost) EXPECT_EQ(data.TaAddRec(PhoneCostRecord{"0", cost}), cost);
  // Deleting record 3 twice must not put it into the free chain twice. The chain is then 3, 1, and
  // the third addition below has to extend the file with record 4.
  for (const int32_t number : {1, 3, 3}) data.TaDeleteRec(number);
  data.TaCloseData();

  EXPECT_EQ(data.TaOpenFile(path_, 50, TaAccess::kRead), TaError::kRecordSizeDiffers);
  ASSERT_EQ(data.TaOpenFile(path_, PhoneCostRecord::kSize, TaAccess::kWrite), TaError::kNone);
  for (const int32_t number : {3, 1, 4}) EXPECT_EQ(data.TaAddRec(PhoneCostRecord()), number);
  EXPECT_EQ(data.TaGetRec<PhoneCostRecord>(2)->Cost, 2);
  EXPECT_FALSE(data.TaGetRec<PhoneCostRecord>(5));
  data.TaCloseData();

  dir_.Write("INDEX", dir_.Read("INDEX") + "half a record");
  ASSERT_EQ(data.TaOpenFile(path_, PhoneCostRecord::kSize, TaAccess::kRead), TaError::kNone);
  // A record number past the end gives an empty result, but a record that is there in part is a
  // read error and ends the process.
  EXPECT_EXIT(data.TaGetRec<PhoneCostRecord>(5), ExitedWithCode(137), "");
  EXPECT_THAT(dir_.Read("TABLEACC.ERR"), HasSubstr("Error 4004: "));
}

TEST_F(IndexFileTest, AFreeChainThatLeavesTheFileGivesAReport) {
  Bytes first = TaFileHeader{.FirstFree = 7, .NumberFree = 1, .ItemSize = PhoneCostRecord::kSize}.Encode();
  // The header takes up a whole record, so the file is one record long and the free record 7 lies
  // outside it.
  first.resize(PhoneCostRecord::kSize);
  dir_.Write("INDEX", AsText(first));
  TaDataFile data;
  ASSERT_EQ(data.TaOpenFile(path_, PhoneCostRecord::kSize, TaAccess::kWrite), TaError::kNone);
  EXPECT_EXIT(data.TaAddRec(PhoneCostRecord()), ExitedWithCode(137), "");
  EXPECT_THAT(dir_.Read("TABLEACC.ERR"), HasSubstr("Error 1006: "));
}

}  // namespace
}  // namespace qx
