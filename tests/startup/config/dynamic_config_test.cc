/*
 * Stores and loads the window position, comparing the file byte for byte. It is a 1024-byte header
 * followed by entries: an 8-byte head with kind, data length and task, then the data.
 */
#include "startup/config/dynamic_config.h"

#include <gtest/gtest.h>

#include "foundation/files/kes_error.h"
#include "startup/config/directories.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using namespace std::string_literals;

TEST(DynamicConfigTest, TheWindowPositionIsAppendedOnceAndThenReplacedInPlace) {
  const test::TempDir dir;
  g_directories.System = dir.Path();
  EXPECT_FALSE(LoadWindowPosition());
  const std::string header = dir.Read("QXDYNCFG.DAT");
  EXPECT_EQ(header, "Tolvarend Dynamic Configuration Data\x1A\x09\x10\x98\x19\0\0\0\0\x01"s + std::string(978, '\0'));

  // This entry differs from ours in its kind, the next one only in its task word, 5 instead of 0.
  const std::string other_kind = "\x07\0\x03\0\0\0\x01\0abc"s;
  const std::string other_task = "\xE8\x03\x01\0\x05\0\x01\0x"s;
  dir.Write("QXDYNCFG.DAT", header + other_kind + other_task);
  ASSERT_TRUE(StoreWindowPosition({.X = 1}));
  ASSERT_TRUE(StoreWindowPosition({.X = 2, .Top = -1}));
  EXPECT_EQ(dir.Read("QXDYNCFG.DAT").substr(header.size()),
            other_kind + other_task + "\xE8\x03\x14\0\0\0\x01\0\x02\0\0\0\xFF\xFF\xFF\xFF"s + std::string(12, '\0'));
  EXPECT_EQ(LoadWindowPosition()->Top, -1);

  // The others take 11 + 9 bytes, so 40 leaves our entry its head and 12 of its 20 data bytes.
  dir.Write("QXDYNCFG.DAT", dir.Read("QXDYNCFG.DAT").substr(0, header.size() + 40));
  EXPECT_FALSE(LoadWindowPosition());
}

TEST(DynamicConfigTest, AFileWithoutItsHeaderIsRefused) {
  const test::TempDir dir;
  // One byte short of the header is a read error; full length with wrong content is a format
  // error.
  for (const auto& [size, error] : {std::pair{1023, KesErrorCode::kReadError}, {1024, KesErrorCode::kInvalidFormat}}) {
    dir.Write("QXDYNCFG.DAT", std::string(size, 'x'));
    EXPECT_FALSE(DynamicConfigFile().Open(dir.Path()));
    EXPECT_EQ(LastKesError, error);
  }
}

}  // namespace
}  // namespace qx
