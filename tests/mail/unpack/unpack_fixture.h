/*
 * Common ground for the unpacking tests: a temporary mail folder, a fixed clock, an empty index
 * with room for 100 entries, and builders for messages to us and in transit. A test puts packets
 * or files in place with Receive, which also lists them, or writes them straight to the folder as
 * unlisted ones, and then calls Unpack.
 */
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "foundation/text/strings.h"
#include "mail/store/netmail_index.h"
#include "mail/unpack/unpacker.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"
#include "support/fake_clock.h"
#include "support/mail_folder.h"

namespace qx::test {

inline constexpr NetAddress kSender{2, 5020, 1, 0};
inline constexpr NetAddress kElsewhere{2, 280, 20, 0};

class UnpackFixture : public testing::Test {
 protected:
  UnpackFixture() { g_netmail_index.Reset(100); }

  static TestMessage ForUs(const std::string& text = "Text\r") {
    return {.Origin = kSender, .Destination = kOwnAddress, .Attribute = {}, .Text = text};
  }

  static TestMessage InTransit(Flags<MsgAttribute> attribute = {}, const std::string& subject = "Hello") {
    return {.Origin = kSender, .Destination = kElsewhere, .Attribute = attribute, .Subject = subject};
  }

  // Stores and lists a file as a session does.
  void Receive(const std::string& sent_name, const std::string& stored_name, const std::string& contents = "data") {
    folder_.Write("IN/" + stored_name, contents);
    const std::string list = folder_.Exists(kList) ? folder_.Read(kList) : "U";
    // A record is the two name lengths, one byte each, followed by the names without separators.
    // For 2.pkt stored as 2.$00 that is 5, 5, "2.$00", "2.pkt". The leading U appears once, at the
    // start of the list.
    folder_.Write(kList, list + static_cast<char>(stored_name.size()) + static_cast<char>(sent_name.size()) +
                             LowerCaseStr(stored_name) + sent_name);
  }

  void ReceivePacket(const std::vector<TestMessage>& messages) {
    Receive("0001.pkt", "0001.$00", MakePacket(messages));
  }

  static void Unpack() { UnpackReceivedMail(ConferenceMail::kReport, ReceivedList::kProcess); }

  static std::string Inbound(const std::string& name) { return g_directories.Inbound + name; }

  static constexpr std::string_view kList = "SYS/QXRCVLST.TMP";
  FakeClock clock_{{1997, 3, 6, 12, 30, 40}};
  MailFolder folder_;
};

}  // namespace qx::test
