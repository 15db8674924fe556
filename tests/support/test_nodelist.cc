/*
 * Supplies tests with nodelists: it compiles given sources with the real compiler inside the test
 * process, writes a setup for the manager, and generates large lists with the expected answers.
 * Compiling goes through global state, so the directory and the manager's settings are replaced
 * while it runs. The generator adds each line of text together with its expected entry, which
 * keeps the two in step, and its fixed seed yields the same list for the same size.
 */
#include "support/test_nodelist.h"

#include <gtest/gtest.h>

#include <random>

#include "foundation/files/kes_file.h"
#include "foundation/process/scoped.h"
#include "foundation/text/checksums.h"
#include "line/nodelist/nodelist.h"
#include "line/nodelist/nodelist_files.h"
#include "nodelist_manager/compile/control_file.h"
#include "nodelist_manager/compile/nodelist_compiler.h"
#include "nodelist_manager/manager_state.h"
#include "startup/config/directories.h"
#include "startup/config/setup_file.h"

namespace qx::test {
namespace {

// The path follows g_directories.Nodelist, which has to be set before this is called.
void WriteSource(std::string_view name, std::string_view text) {
  EXPECT_TRUE(WriteWholeFile(NodelistPath(name), AsBytes(text))) << FileErrorText(name);
}

// Good for a single Generate, which moves the list out.
class NodelistGenerator {
 public:
  GeneratedNodelist Generate(size_t entries) {
    // Zones, regions and nets are not listed in the order of their numbers, just as in a real list.
    for (uint16_t zone = 1; list_.Entries.size() < entries; ++zone) {
      Add("Zone", zone, {zone, zone, 0, 0}, 0, 0);
      for (uint16_t region = 59; region >= 50; --region) {
        Add("Region", region, {zone, region, 0, 0}, 0, 0);
        // The factor 7 shuffles the hundreds without repeating one: region 59 gets nets 159, 859,
        // 559, 259 and so on. The last two digits are the region's number, so no two regions of a
        // zone share a net.
        for (int i = 0; i < 10; ++i) AddNet(zone, region, static_cast<uint16_t>(100 + region + i * 7 % 10 * 100));
      }
    }
    // Zones are added whole, each with 1 + 10 * (1 + 10 * 60) = 6011 entries, so a request for
    // 10000 builds 12022 and drops the surplus here.
    list_.Entries.resize(entries);
    // Cuts the text right after the line of the last entry kept. `entries` must be at least 1 for
    // this index to exist.
    list_.Text.resize(line_ends_[entries - 1]);
    return std::move(list_);
  }

 private:
  void AddNet(uint16_t zone, uint16_t region, uint16_t net) {
    Add("Host", net, {zone, net, 0, 0}, region, 0);
    uint16_t hub = 0;
    for (uint16_t node = 1; node < 60; ++node) {
      const bool is_hub = node % 20 == 0;
      // Nodes 1 to 19 come before any hub and have boss node 0, the host. Nodes 21 to 39 belong to
      // hub 20, and 41 to 59 to hub 40; the hubs themselves answer to the host. `hub` changes only
      // after the hub's own entry is added.
      Add(is_hub ? "Hub" : "", node, {zone, net, node, 0}, net, is_hub ? 0 : hub);
      if (is_hub) hub = node;
    }
  }

  std::string Word() {
    std::string word(5 + random_() % 4, ' ');
    for (char& c : word) c = static_cast<char>('A' + random_() % 26);
    return word;
  }

  void Add(const std::string& keyword, uint16_t number, NetAddress address, uint16_t boss_net, uint16_t boss_node) {
    // Drawn apart from the other words because the expected entry needs it as well as the text.
    const std::string surname = Word();
    list_.Text += keyword + ',' + std::to_string(number) + ',' + Word() + "_BBS," + Word() + "_City," + Word() + '_' +
                  surname + ",49-30-" + std::to_string(random_() % 10000000) + ",9600,CM,XA,V32B,V42B,V34\r\n";
    line_ends_.push_back(list_.Text.size());
    list_.Entries.push_back({address, boss_net, boss_node, surname});
  }

  GeneratedNodelist list_;
  std::vector<size_t> line_ends_;
  std::minstd_rand random_;
};

}  // namespace

void CompileTestNodelist(const std::string& directory, const NodelistTexts& texts) {
  CloseNodelist();
  const ScopedValue in_directory(g_directories.Nodelist, directory);
  // The fields not named here take their defaults, so nothing of an earlier compile carries over.
  const ScopedValue forced(g_manager, {.Verb = ManagerVerb::kForceCompile});
  WriteSource(kControlFileName, texts.Control);
  if (!texts.Raw.empty()) WriteSource("NODELIST.001", texts.Raw);
  if (!texts.PrivateList.empty()) WriteSource(kPrivateListName, texts.PrivateList);
  if (!texts.PointList.empty()) WriteSource(kPointListName, texts.PointList);

  // Collects what the compiler would print, to be shown only if the compile is aborted.
  std::string output;
  CompileRun run(CompileMode::kFull, [&output](std::string_view text) { output += text; });
  RunCompile(run);
  EXPECT_FALSE(run.Aborted()) << output << g_manager.ExitMessage;
}

void OpenTestNodelist(const std::string& directory, const NodelistTexts& texts) {
  CompileTestNodelist(directory, texts);
  // The compile put the former directory back when it returned; the open database needs this one
  // to stay.
  g_directories.Nodelist = directory;
  OpenNodelist();
}

void WriteManagerSetup(const std::string& directory, std::string_view password) {
  SetupFile setup;
  setup.Directories.System = directory;
  // `directory` must end in a separator, as the file names are simply appended.
  setup.Mailer.LogFile = directory + "QXNC.LOG";
  setup.System.AkaTable[0] = {2, 280, 1, 0};
  setup.System.CountryCode = 49;
  setup.System.ConfiguredUsers[0].Name = "Ann Archer";
  setup.System.ConfiguredUsers[0].Rights = UserFlag::kSupervisor;
  // Only a checksum of the bytes as given is stored, so upper and lower case make different
  // passwords.
  if (!password.empty()) setup.System.ConfiguredUsers[0].PasswordCrc = Crc32Of(AsBytes(password));
  EXPECT_TRUE(WriteWholeFile(directory + "SETUP.QX", setup.Encode()));
}

GeneratedNodelist GenerateNodelist(size_t entries) { return NodelistGenerator().Generate(entries); }

}  // namespace qx::test
