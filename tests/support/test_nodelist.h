#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/net_address.h"

namespace qx::test {

// Net 2:280 in region 28, with a hub and a node of every kind, and one net in zone 1. Node n has the number 5550 + n.
inline constexpr std::string_view kSmallNodelist =
    "Zone,1,North_America,Toronto,Zoe_Ames,1-416-5550100,9600,CM,XA\r\n"
    "Host,100,Gateway_City,St_Louis,Sam_Hill,1-314-5550100,9600,CM,XA\r\n"
    ",1,Far_Away,St_Louis,Fay_Ross,1-314-5550101,9600,CM,XA\r\n"
    "Zone,2,Europe,Brussels,Zed_Claes,32-2-5550100,9600,CM,XA\r\n"
    "Region,28,Lowlands,Utrecht,Ria_Smit,31-30-5550100,9600,CM,XA\r\n"
    "Host,280,Canal_Net,Amsterdam,Hans_Bakker,5550,9600,CM,XA\r\n"
    ",1,Alpha_Station,Amsterdam,Ann_Archer,5551,33600,CM,XA,V34\r\n"
    ",2,Bravo_Station,Haarlem,Bob_Baker,5552,33600,CM,XA,V34\r\n"
    ",3,Night_Owl,Leiden,Cleo_Carter,5553,2400,MO\r\n"
    "Pvt,4,Hideaway,Delft,Dan_Drake,-Unpublished-,300,\r\n"
    "Hold,5,On_Leave,Gouda,Eve_Evans,5555,9600,CM\r\n"
    "Down,6,Broken,Hoorn,Fred_Fox,5556,9600,CM\r\n"
    "Hub,10,Harbour_Hub,Rotterdam,Gina_Gray,5560,9600,CM,XA\r\n"
    ",11,Behind_The_Hub,Rotterdam,Hal_Hunt,5561,9600,XW\r\n";

// The sources of a nodelist database. An empty list is not written.
struct NodelistTexts {
  std::string Raw{kSmallNodelist};  // NODELIST.001
  std::string Control;              // QXNODE.CTL
  std::string PrivateList;          // QXNET.PVT
  std::string PointList;            // QXPOINT.PVT
};

// Writes the sources into `directory`, whose name ends in a separator, and compiles them there without a word on the
// screen. A failure fails the test.
void CompileTestNodelist(const std::string& directory, const NodelistTexts& texts = {});

// The same, and opens the result as the mailer's database.
void OpenTestNodelist(const std::string& directory, const NodelistTexts& texts = {});

// Writes the least SETUP.QX with which qxnc2 compiles in `directory`, as 2:280/1 in country 49. It logs to QXNC.LOG.
// The supervisor is Ann Archer, with `password` (in upper case) when there is one.
void WriteManagerSetup(const std::string& directory, std::string_view password = {});

// A large nodelist of several zones, with what a lookup should say about each of its entries.
struct GeneratedNodelist {
  struct Entry {
    NetAddress Address;
    uint16_t BossNet = 0;
    uint16_t BossNode = 0;
    std::string Surname;
  };
  std::string Text;
  std::vector<Entry> Entries;
};
GeneratedNodelist GenerateNodelist(size_t entries);

}  // namespace qx::test
