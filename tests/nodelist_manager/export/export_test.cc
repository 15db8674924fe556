/*
 * Compiles small nodelists into a temporary directory, runs the export command on them and
 * compares the file it writes, its errorlevel and its message. Run carries out one command. Export
 * builds on it, checks the header and strips it, and Outline shortens what Export returns to
 * keywords and numbers. The database, g_directories and g_manager are shared state: Compile
 * replaces the first within a test, and Run resets the last before it starts.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "foundation/files/file_ops.h"
#include "foundation/text/latin1.h"
#include "foundation/text/strings.h"
#include "line/nodelist/nodelist.h"
#include "line/nodelist/nodelist_cursor.h"
#include "nodelist_manager/export/export_command.h"
#include "nodelist_manager/manager_state.h"
#include "startup/config/directories.h"
#include "support/file_faults.h"
#include "support/screen_checks.h"
#include "support/temp_dir.h"
#include "support/test_nodelist.h"

namespace qx {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kHeader =
    ";\r\n; Output produced by Tolvarend/2 Nodelist Manager 2.26\r\n;\r\n; 05-Jan-1998, 14:03\r\n;\r\n\r\n";

// In the form in which it is exported.
constexpr std::string_view kList =
    ";\nZone,2,Europe,Liege,Zed,32-1,9600,CM\n"
    ";\nHost,500,Free_Net,Bern,Ute_Frei,41-1,9600,\n"
    ";\nRegion,28,Low,Breda,Ria_Smit,31-1,9600,CM\n"
    ";\nHost,280,Canal,Delft,Hans_van_Dam,31-2,9600,CM\n"
    ",5,Alpha_Station,K\x94ln,Jane_Doe,49-30-1234,33600,CM,XA\n"
    "Point,1,Beta_Point,Ulm,John_Roe,49-7,9600,MO\n"
    "Pvt,6,Hide,Ulm,Pat_Vee,-Unpublished-,300,\n"
    "Hub,10,Hub,Ulm,Hugh_Bee,49-8,9600,\n"
    "Hold,11,Away,Ulm,Al_Way,49-9,9600,\n"
    "Down,12,Off,Ulm,Don_Off,49-0,9600,\n";

class ExportTest : public test::ConsoleTest {
 protected:
  ExportTest() {
    g_directories.Nodelist = dir_.Path();
    Compile({.Raw = std::string(kList)});
  }

  void Compile(const test::NodelistTexts& texts) { test::CompileTestNodelist(dir_.Path(), texts); }

  // The errorlevel.
  int Run(const std::string& mode, const std::string& filters = "* ! NNNNNN") {
    // Clears the message and errorlevel of an earlier run. When the parameters are refused,
    // RunExport is skipped and the errorlevel returned is the one the parser left.
    g_manager = {};
    if (const auto request =
            ParseExportParameters(SplitWords("export " + mode + ' ' + dir_.Path("out.txt ") + filters))) {
      RunExport(*request);
    }
    return static_cast<int>(g_manager.ExitErrorLevel);
  }

  // What follows the header, with line feeds for its line ends.
  std::string Export(const std::string& mode, const std::string& filters = "* ! NNNNNN") {
    EXPECT_EQ(Run(mode, filters), 0) << g_manager.ExitMessage;
    const std::string text = dir_.Read("out.txt");
    EXPECT_EQ(text.substr(0, kHeader.size()), kHeader);
    // Checked before the carriage returns are removed, since the later comparison with plain line
    // feeds would hide a missing one.
    EXPECT_EQ(std::ranges::count(text, '\r'), std::ranges::count(text, '\n'));
    // substr throws when its start lies past the end, so a file shorter than the header is cut at
    // its own length.
    return RemoveChar(text.substr(std::min(kHeader.size(), text.size())), '\r');
  }

  // The keywords and numbers of the lines.
  std::string Outline(const std::string& mode, const std::string& filters = "* ! NNNNNN") {
    std::string outline;
    for (const std::string& line : SplitWords(Export(mode, filters), ";\n")) {
      const std::vector<std::string> fields = SplitFields(line, ',');
      // A node line starts with a comma, so its first field is empty and ",5,Alpha_Station"
      // becomes just "5". The question mark shows an entry made up for one that the nodelist
      // lacks.
      outline += fields[0] + fields[1] + (Contains(line, "Missing_Entry") ? "? " : " ");
    }
    return outline;
  }

  static std::vector<std::string> IndexKeys() {
    OpenNodelist();
    std::vector<std::string> keys;
    NodelistCursor cursor;
    while (const std::optional<NodelistEntry> entry = cursor.Next()) keys.push_back(entry->Key.Encode());
    CloseNodelist();
    return keys;
  }

  test::TempDir dir_;
};

TEST_F(ExportTest, TheNodelistFormats) {
  EXPECT_EQ(Export("nlist"), kList);
  EXPECT_THAT(Export("PBOOK", "* ! NNNNYN"),
              HasSubstr("Host,280,Canal,Delft,Hans_van_Dam,,9600,\n,5,Alpha_Station,K\x94ln,Jane_Doe,,33600,\n"
                        "Point,1,Beta_Point,Ulm,John_Roe,,9600,\nPvt,6,Hide,Ulm,Pat_Vee,,300,\n"));
  EXPECT_EQ(Export("ZLIST"), ";\nZone,2,Europe,Liege,Zed,32-1,9600,CM\n");
  EXPECT_EQ(Outline("ZRLIST"), "Zone2 Region28 ");
  EXPECT_EQ(Outline("ZRHLIST"), "Zone2 Host500 Region28 Host280 ");
}

TEST_F(ExportTest, OptionsLeaveOutEntriesAndNumbers) {
  // The switches count by position. With the third on, Pvt 6 and Hold 11 go here; with the fourth
  // and sixth on, Point 1 and Down 12 go in the next run. 0 and a small j are accepted as letters
  // too.
  EXPECT_EQ(Outline("NLIST", "* ! NNY0jN"), "Zone2 Host500 Region28 Host280 5 Point1 Hub10 Down12 ");
  EXPECT_EQ(Outline("NLIST", "* ! NNN1NY"), "Zone2 Host500 Region28 Host280 5 Pvt6 Hub10 Hold11 ");
  const std::string without_points = ReplaceAll(kList, "49-7", "-Unpublished-");
  EXPECT_EQ(Export("NLIST", "* ! NYNNNN"), without_points);
  // The first switch hides the numbers of nodes and of the point, whose 49-7 would also match
  // ",49-". The host keeps its 31-2.
  const std::string without_nodes = Export("NLIST", "* ! YNNNNN");
  EXPECT_THAT(without_nodes, HasSubstr(",31-2,"));
  EXPECT_THAT(without_nodes, Not(HasSubstr(",49-")));
}

TEST_F(ExportTest, ParentsComeFirstWhateverTheGroupsSay) {
  Compile({.Raw = std::string(kList),
           .Control = "PHONE 2:280/11 777",
           .PointList = "Boss,2:280/12\n,3,Pnt,X,Y\nBoss,2:280/99\n,4,Pnt,X,Y\n"});
  // Group 3 holds the two points from the point list. Each brings its chain of parents: Point 3
  // needs Zone 2, Region 28, Host 280 and Down 12. Host 500 leads to nothing selected and stays
  // out. Boss 2:280/99 is not in the nodelist, so an entry is made up for it.
  EXPECT_EQ(Outline("NLIST", "3 ! NNNNNN"), "Zone2 Region28 Host280 Down12 Point3 99? Point4 ");
  EXPECT_THAT(Export("NLIST"), HasSubstr("\n,99,Missing_Entry,-Somewhere-,No_Name,-Unpublished-,9600,\nPoint,4,"));
  EXPECT_EQ(Outline("NLIST", "a4 ! NNNNNN"), "Zone2 Region28 Host280 11 ");
  EXPECT_EQ(Export("NLIST", "4 1 NNNNNN"), "");
}

TEST_F(ExportTest, RouteLinesKeepNodesWithTheirHub) {
  Compile({.Raw = "Zone,2,Z,X,Y\nHost,280,H,X,Y\n,3,Node,X,Y\n,20,Node,X,Y\nHub,10,H,X,Y\n,1,Node,X,Y\n,2,Node,X,Y\n,"
                  "11,Node,X,Y\n"});
  // Nodes come out by number, not in the order of the source. Nodes 1 and 2 therefore precede
  // their hub 10 and need a Route line that names it, and node 3 needs one back to 280/0. Node 11
  // follows its hub directly and needs none, while 20 leaves the hub again.
  EXPECT_EQ(Outline("NLIST"), "Zone2 Host280 Route280/10 1 2 Route280/0 3 Hub10 11 Route280/0 20 ");
}

TEST_F(ExportTest, AnEntryThatIsItsOwnParentIsWrittenOnce) {
  Compile({.Raw = "Zone,2,Z,X,Y\nRegion,24,R,X,Y\nHost,24,H,X,Y\n,1,Node,X,Y\nHost,240,H,X,Y\nHost,241,H,X,Y\n"});
  // Region 24 and Host 24 share the address 2:24/0, and the host is what remains. Its region is
  // then its own address, so a search for parents that does not notice this would write it twice
  // or run on. Host 2 in Zone 2 is the same case.
  EXPECT_EQ(Outline("NLIST"), "Zone2 Host24 1 Host240 Host241 ");
  Compile({.Raw = "Zone,2,Z,X,Y\nHost,2,H,X,Y\n,1,Node,X,Y\n"});
  EXPECT_EQ(Outline("NLIST"), "Host2 1 ");
}

TEST_F(ExportTest, ARegionNumberMayRecurInAnotherZone) {
  Compile({.Raw = "Zone,2,Z,X,Y\nRegion,24,R,X,Y\nHost,240,H,X,Y\nZone,3,Z,X,Y\nRegion,24,R,X,Y\nHost,240,H,X,Y\n",
           .Control = "PHONE 2:240/0 777\r\nPHONE 3:240/0 778"});
  // Just the hosts are in group 4, so both regions appear as parents. Remembering the last region
  // by number alone would lose Region 24 of Zone 3.
  EXPECT_EQ(Outline("NLIST", "4 ! NNNNNN"), "Zone2 Region24 Host240 Zone3 Region24 Host240 ");
}

TEST_F(ExportTest, ALargeNodelistCompilesToTheSameKeysAgain) {
  Compile({.Raw = test::GenerateNodelist(5000).Text});
  const std::vector<std::string> keys = IndexKeys();
  // Guards the comparison below, which two empty lists would also pass.
  ASSERT_EQ(keys.size(), 5000);
  Compile({.Raw = Export("NLIST")});
  EXPECT_TRUE(IndexKeys() == keys);
}

TEST_F(ExportTest, Statistics) {
  Compile({.Raw = std::string(kList) + "Zone,3,Z,X,Y\n", .Control = "PHONE 2:280/11 777"});
  // The filters do not touch the counts. The 9 nodes of Zone 2 include the zone, region, hosts and
  // hub as well as nodes 5, 6, 11 and 12; the point is counted apart.
  EXPECT_EQ(Export("STATS", "2 1 YYYYYY"),
            "\n----------\n\n    First: 2:2/0\n"
            "\n----------\n\n     Zone: 2\n\n      1 regions\n      2 nets\n      9 nodes\n      1 points\n"
            "\n----------\n\n     Zone: 3\n\n      0 regions\n      0 nets\n      1 nodes\n      0 points\n"
            "\n----------\n\n Internal nodelist database:\n\n  Entries: 1\n   Groups: 1 4\n\n----------\n");
}

TEST_F(ExportTest, ThePointList) {
  Compile({.Raw = std::string(kList), .PointList = "Boss,2:9/9\n,1,One,X,Y,,300\n,2,Two,X,Y,22,300,CM,XA\n"});
  EXPECT_EQ(Export("PLIST", "* ! NNNNNY"),
            ";\nBoss,2:9/9\n,1,One,X,Y,-Unpublished-,300,\n,2,Two,X,Y,22,300,CM,XA\n"
            ";\nBoss,2:280/5\n,1,Beta_Point,Ulm,John_Roe,49-7,9600,MO\n");
  EXPECT_EQ(Export("PLIST", "* 3 NYNNNN"), ";\nBoss,2:280/5\n,1,Beta_Point,Ulm,John_Roe,-Unpublished-,9600,MO\n");
  // Calls Run directly, because a point list without points is an empty file and Export would
  // insist on the header.
  EXPECT_EQ(Run("PLIST", "2 ! NNNNNN"), 0);
  EXPECT_EQ(dir_.Read("out.txt"), "");
}

TEST_F(ExportTest, TheNameList) {
  SelectLatin1Tables(437);
  // The last word of a name comes first and sorts the list, so Hans_van_Dam becomes "Dam,Hans
  // van", and a single word leaves the second field empty. The byte \x94 is ö in code page 437 and
  // turns into the Latin-1 \xF6.
  EXPECT_EQ(Export("QXVPK", "1 ! YYYYYY"),
            "Bee,Hugh,2:280/10,Hub,Ulm\nDam,Hans van,2:280/0,Canal,Delft\nDoe,Jane,2:280/5,Alpha Station,K\xF6ln\n"
            "Frei,Ute,2:500/0,Free Net,Bern\nOff,Don,2:280/12,Off,Ulm\nRoe,John,2:280/5.1,Beta Point,Ulm\n"
            "Smit,Ria,2:28/0,Low,Breda\nVee,Pat,2:280/6,Hide,Ulm\nWay,Al,2:280/11,Away,Ulm\nZed,,2:2/0,Europe,Liege\n");
}

TEST_F(ExportTest, BadParameters) {
  const char* const cases[][3] = {
      {"NLIST", "* !", "EXPORT requires five parameters!"},
      {"xlist", "* ! NNNNNN", "Invalid export mode specified (xlist)"},
      {"NLIST", "15 ! NNNNNN", "Invalid <ExcGroups> parameter specified (15)"},
      {"NLIST", "* 4 NNNNNN", "Invalid <ExcGroups> parameter specified (4)"},
      {"NLIST", "* ! NNNNN", "(NNNNN).\r\nRequired length is six characters!"},
      {"NLIST", "* ! NNNNNx", "(NNNNNx).\r\nUse Y or 1 to enable"},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(Run(entry[0], entry[1]), 101);
    EXPECT_THAT(g_manager.ExitMessage, HasSubstr(entry[2]));
  }
  EXPECT_FALSE(dir_.Exists("out.txt"));
}

TEST_F(ExportTest, AnEmptyOrMissingDatabase) {
  Compile({.Raw = "; Nothing\n"});
  for (const char* mode : {"NLIST", "ZLIST", "STATS", "PLIST"}) {
    EXPECT_EQ(Run(mode), 102);
    EXPECT_EQ(g_manager.ExitMessage, "Nodelist database I/O error");
  }
  // The name list reads USERLIST.QXX, and an index without names is no error, unlike an empty
  // nodelist in the other modes.
  EXPECT_EQ(Run("QXVPK"), 0);
  EXPECT_EQ(dir_.Read("out.txt"), "");

  dir_.Remove("USERLIST.QXX");
  EXPECT_EQ(Run("QXVPK"), 102);
  EXPECT_EQ(g_manager.ExitMessage, "Unable to open userlist index (USERLIST.QXX)");
  dir_.Remove("NODELIST.QXX");
  EXPECT_EQ(Run("NLIST"), 102);
}

TEST_F(ExportTest, AFileThatCannotBeOpenedIsLeftAlone) {
  const std::string path = dir_.Write("OUT.TXT", "precious");
  ASSERT_TRUE(KesSetFileAttr(path, KesFileAttr::kReadOnly));
  EXPECT_EQ(Run("NLIST"), 4);
  EXPECT_THAT(g_manager.ExitMessage, testing::EndsWith("OUT.TXT: Access denied"));
  // Takes the read-only attribute away again, so that the next failure can come from the injected
  // sharing violation alone.
  ASSERT_TRUE(KesSetFileAttr(path, {}));

  test::FileFaults faults;
  faults.Fail(FileOperation::kCreate, "OUT.TXT", KesErrorCode::kSharingViolation);
  EXPECT_EQ(Run("NLIST"), 4);
  EXPECT_EQ(dir_.Read("OUT.TXT"), "precious");
}

TEST_F(ExportTest, AFailedWriteOrCloseIsReported) {
  for (const FileOperation operation : {FileOperation::kWrite, FileOperation::kClose}) {
    test::FileFaults faults;
    faults.Fail(operation, "OUT.TXT", KesErrorCode::kWriteError);
    EXPECT_EQ(Run("NLIST"), 102);
    EXPECT_EQ(g_manager.ExitMessage, KesErrorText(KesErrorCode::kWriteError));
  }
}

TEST_F(ExportTest, EscKeepsWhatIsWritten) {
  test::InjectKeys({Key::kSpace, Key::kEsc});
  // The space lets the export go on past one stop and Esc ends it at the next. Export also demands
  // errorlevel 0, so breaking off counts as success and the first section stays in the file.
  EXPECT_EQ(Export("STATS"), "\n----------\n\n    First: 2:2/0\n");
}

}  // namespace
}  // namespace qx
