/*
 * Binds the members of the setup structures to fixed offsets, with MapSetupFile as the way in for
 * a whole image. It shifts the origin for the mailer and terminal sections, while directories and
 * system settings count from the start of the file. The mailer's helpers share its origin, and
 * their fields interleave. Changing an offset or length affects reader and writer together, so
 * files already stored would be read differently. Where fields overlap, the order of the calls
 * decides which one is kept on writing.
 */
#pragma once

// Where each setting lies in SETUP.QX. One description serves reading and writing: `map` is a FieldMap.

#include <cstddef>

#include "startup/config/field_map.h"
#include "startup/config/setup_file.h"

namespace qx::setup_layout {

// Also the start of the range that the body checksum covers, so moving it changes that checksum.
inline constexpr size_t kMailerSection = 0x000B;
// Follows directly on the four-byte user-format marker at 0x2D13.
inline constexpr size_t kTerminalSection = 0x2D17;
inline constexpr size_t kUsers = 0x2755;
inline constexpr size_t kUserSize = 45;
// Eleven addresses of 8 bytes from 0x26F8 end at 0x2750, where DisplayOptions begins. The first
// block therefore cannot grow, and the remaining addresses have a block of their own.
inline constexpr size_t kAkasOfOlderFiles = 11;
// Path fields lie 71 bytes apart, as 0x419 and 0x460 do, which leaves one byte after 70
// characters.
inline constexpr size_t kPathLength = 70;

// How much of their fields the mailer reads of the log's name and of the files that it sends to callers. The nodelist
// manager, which only opens them, reads the whole field.
struct NameLengths {
  size_t Log = 64;
  size_t Path = kPathLength;
  size_t Template = 64;
};
// 71 takes in the last byte of the field as well, yet stops short of the next one: 0x000 + 71 =
// 0x047, the log level mask.
inline constexpr NameLengths kWholeFields{.Log = 71, .Path = 71, .Template = 71};
// Leaves no spare byte: Error at 0x255 is followed by Busy at 0x265, so a text of 16 characters
// fills its field.
inline constexpr size_t kResponseLength = 16;
inline constexpr size_t kBbsNameLength = 40;

// Takes four bytes from the origin of `map`, so callers shift it with At first. The window at
// 0x4F6 ends just before Days at 0x4FA.
void MapTimeWindow(auto map, auto& window) {
  map.Number(0, window.StartHour);
  map.Number(1, window.StartMinute);
  map.Number(2, window.EndHour);
  map.Number(3, window.EndMinute);
}

void MapResponses(auto map, auto& responses) {
  // Each entry is 16 characters and then the speed. The 100 bytes up to Connect at 0x239 hold five
  // entries, so a longer array would run into it.
  map.Each(0x1D5, 20, responses.FixedConnects, [](auto entry, auto& connect) {
    entry.Text(0, kResponseLength, connect.Text);
    entry.Number(16, connect.Speed);
  });
  map.Text(0x239, kResponseLength, responses.Connect);
  map.Text(0x255, kResponseLength, responses.Error);
  map.Text(0x265, kResponseLength, responses.Busy);
  map.Text(0x275, kResponseLength, responses.NoCarrier);
  map.Text(0x285, kResponseLength, responses.Ok);
  map.Text(0x295, kResponseLength, responses.Ring);
  map.Text(0x2A5, kResponseLength, responses.SecondRing);
  map.Text(0x2B5, kResponseLength, responses.NoDialTone);
  map.Text(0x2C5, kResponseLength, responses.Voice);
  map.Text(0x10EB, kResponseLength, responses.FaxConnect);
}

// Offsets count from kMailerSection, as in MapMailer, which passes its map on unshifted.
void MapModem(auto map, auto& modem) {
  map.Texts(0x049, 30, modem.DialTexts);
  map.Text(0x19E, 30, modem.DialSuffix);
  map.Number(0x1D1, modem.SpeedCode);
  map.Number(0x1D3, modem.PortNumber);
  map.Number(0x1D4, modem.DelayTenths);
  map.Text(0x2D5, 10, modem.EscapeCommand);
  map.Text(0x2E0, 10, modem.BusyCommand);
  map.Text(0x2EB, 10, modem.OnlineCommand);
  map.Texts(0x2F6, 49, modem.InitStrings);
  map.Text(0x38C, 40, modem.AfterCallCommand);
  map.Text(0x3BE, 40, modem.ExitCommand);
  map.Text(0x3F0, 10, modem.HangUpCommand);
  map.Text(0x3FB, 10, modem.DialCommand);
  map.Number(0x411, modem.AnswerAfter);
  // When this is empty, Decode looks at 0x406, the place between DialCommand and AnswerAfter. That
  // gap has to stay free of new fields.
  map.Text(0x1082, 40, modem.FirstAnswerString);
  map.Text(0x10AB, 40, modem.SecondAnswerString);
  map.Number(0x12A9, modem.RingingLimit);
  MapResponses(map, modem.Responses);
}

// The two speeds lie between the Connect and Error texts of MapResponses, so check both functions
// before moving either.
void MapBbs(auto map, auto& bbs, const NameLengths& names) {
  map.Number(0x1C9, bbs.Level);
  map.Number(0x249, bbs.LowestSpeed);
  map.Number(0x24D, bbs.HighestSpeed);
  map.Text(0x506, names.Path, bbs.PassOnFile);
  map.Text(0xDAE, names.Path, bbs.RefusalFile);
  map.Text(0xDF5, names.Path, bbs.TooSlowFile);
}

void MapRequests(auto map, auto& requests, const NameLengths& names) {
  map.Text(0x419, names.Path, requests.DirListFile);
  map.Text(0x460, names.Path, requests.AliasFile);
  map.Text(0x4A7, names.Template, requests.FailureTemplateFile);
  map.Number(0x4EE, requests.Options);
  map.Number(0x4EF, requests.MaxRequestFiles);
  map.Number(0x4F0, requests.MaxRequestMinutes);
  map.Number(0x4F2, requests.MaxRequestKBytes);
  MapTimeWindow(map.At(0x4F6), requests.Window);
  map.Number(0x4FA, requests.Days);
  map.Text(0xFE1, names.Path, requests.SecureDirListFile);
  map.Text(0x103B, names.Path, requests.SecureAliasFile);
  // Uses the fixed length, so kWholeFields does not lengthen it.
  map.Text(0x1144, kPathLength, requests.RequestProcessorCmd);
  map.Number(0x11D3, requests.MinimumSpeed);
}

// The offsets count from kMailerSection.
void MapMailer(auto map, auto& mailer, const NameLengths& names) {
  map.Text(0x000, names.Log, mailer.LogFile);
  map.Number(0x047, mailer.LogLevelMask);
  map.Number(0x1BD, mailer.Options);
  map.Number(0x1C1, mailer.ExtraOptions);
  map.Number(0x1C5, mailer.Sounds);
  map.Number(0x1C7, mailer.HandshakeSeconds);
  map.Number(0x1C8, mailer.MailErrorlevel);
  map.Number(0x416, mailer.BusyRetries);
  map.Number(0x417, mailer.FailedSessionLimit);
  map.Number(0x418, mailer.RetryDelaySeconds);
  // 60 characters and a spare byte, 26 characters of label and one byte of options make up the 88.
  map.Each(0x54D, 88, mailer.UserKeys, [](auto entry, auto& key) {
    entry.Text(0, 60, key.Command);
    entry.Text(61, 26, key.Label);
    entry.Number(87, key.Options);
  });
  map.Raw(0xD8D, mailer.Colours);
  map.Number(0xD98, mailer.HistoryDays);
  map.Each(0xE3C, 41, mailer.ExternalMail, [](auto entry, auto& external) {
    entry.Text(0, 38, external.Text);
    entry.Number(39, external.Directions);
    entry.Number(40, external.Level);
  });
  MapTimeWindow(map.At(0xFD6), mailer.SoundWindow);
  map.Number(0xFDA, mailer.UndialableMinimumCost);
  map.Number(0x10FC, mailer.FaxLevel);
  map.Text(0x11D7, kPathLength, mailer.MailReceivedSemaphore);
  map.Number(0x12CC, mailer.VoiceLevel);
  map.Number(0x12CD, mailer.ServerPassword.First);
  map.Number(0x12D1, mailer.ServerPassword.Second);
  MapModem(map, mailer.Modem);
  MapBbs(map, mailer.Bbs, names);
  MapRequests(map, mailer.Requests, names);
}

// Used at offset 0 for a separate profile record and at 0x5D2 for the default profile, so a change
// here alters both formats. The 20 reserved bytes from 74 on complete TerminalProfile::kSize, 94.
void MapProfile(auto map, auto& profile) {
  map.Text(0, TerminalProfile::kNameLength, profile.Name);
  map.Text(30, TerminalProfile::kHandleLength, profile.Handle);
  map.Text(50, TerminalProfile::kPasswordLength, profile.Password);
  map.Number(70, profile.Options);
  map.Raw(74, profile.Reserved);
}

// The offsets count from kTerminalSection.
void MapTerminal(auto map, auto& terminal) {
  map.Text(0x000, 40, terminal.FirstModemString);
  map.Number(0x029, terminal.ScrollbackKilobytes);
  map.Number(0x02B, terminal.DefaultEmulation);
  map.Number(0x02C, terminal.DefaultProtocol);
  // The 24 macros have 744 bytes up to 0x315, 31 for each: 30 characters and one more byte.
  map.Texts(0x02D, 30, terminal.Macros);
  map.Text(0x315, 59, terminal.DownloadDirectory);
  map.Text(0x351, 59, terminal.UploadMask);
  // Each table takes 256 bytes, so the two run without a gap from 0x38D to DialRetrySeconds at
  // 0x58D.
  map.Raw(0x38D, terminal.InboundTable);
  map.Raw(0x48D, terminal.OutboundTable);
  map.Number(0x58D, terminal.DialRetrySeconds);
  map.Number(0x58E, terminal.TerminalFlags);
  map.Text(0x596, 59, terminal.EditorCommand);
  MapProfile(map.At(0x5D2), terminal.DefaultProfile);
  map.Number(0x640, terminal.InactivityTenths);
  map.Raw(0x8BD, terminal.Vt100Attributes);
  map.Text(0x8C5, 19, terminal.SecondModemString);
}

void MapDirectories(auto map, auto& directories) {
  // Lies inside the mailer section, hence the added base; the other directories count from the
  // start of the file.
  map.Text(kMailerSection + 0x10FD, kPathLength, directories.Fax);
  map.Text(0x24BE, kPathLength, directories.System);
  map.Text(0x2505, kPathLength, directories.Netmail);
  map.Text(0x254C, kPathLength, directories.Work);
  map.Text(0x25DA, kPathLength, directories.SecureInbound);
  map.Text(0x2621, kPathLength, directories.Inbound);
  map.Text(0x2668, kPathLength, directories.Outbound);
  map.Text(0x26AF, kPathLength, directories.Nodelist);
}

void MapAddresses(auto map, auto& system) {
  const auto map_address = [](auto entry, auto& address) {
    entry.Number(0, address.Zone);
    entry.Number(2, address.Net);
    entry.Number(4, address.Node);
    entry.Number(6, address.Point);
  };
  // The table is split over two places. Index 10 is the last of the first block, and index 11 is
  // the first one at 0x360D.
  map.Each(0x26F8, 8, std::span(system.AkaTable).first(kAkasOfOlderFiles), map_address);
  map.Each(0x360D, 8, std::span(system.AkaTable).subspan(kAkasOfOlderFiles), map_address);
  // 20 rules of 6 bytes end exactly at 0x2997, where the domain table starts; that in turn ends at
  // SystemName, 0x2C17. Neither array can grow in place.
  map.Each(0x291F, 6, system.AkaZoneRules, [](auto entry, auto& rule) {
    entry.Number(0, rule.Zone);
    entry.Number(2, rule.Net);
    entry.Number(4, rule.AkaIndex);
  });
  map.Each(0x2997, 32, system.ZoneDomainTable, [](auto entry, auto& domain) {
    entry.Number(0, domain.Zone);
    entry.Text(4, 28, domain.Domain);
  });
}

void MapSystem(auto map, auto& system) {
  map.Number(0x26F6, system.CountryCode);
  map.Number(0x2750, system.DisplayOptions);
  map.Number(0x2754, system.ScreenBlankerSeconds);
  // Bytes 30 to 36 of an entry are not mapped, so Encode leaves them zero.
  map.Each(kUsers, kUserSize, system.ConfiguredUsers, [](auto entry, auto& user) {
    entry.Text(0, 30, user.Name);
    entry.Number(37, user.PasswordCrc);
    entry.Number(41, user.Rights);
  });
  map.Text(0x2C17, 50, system.SystemName);
  map.Text(0x2C49, 40, system.Location);
  map.Text(0x2C71, 26, system.Phone);
  map.Number(0x2C8B, system.MaxLineSpeed);
  map.Text(0x2C8F, 50, system.NodelistFlags);
  map.Number(0x2CC1, system.FaxUser);
  map.Number(0x2CC3, system.SemaphorePollSeconds);
  map.Text(0x35EF, kBbsNameLength, system.BbsName);  // from its 31st character on, the addresses lie over it
  map.Number(0x36B3, system.FaxOptions);
  map.Text(0x3903, 71, system.FaxPrintCommand);
  // Stays behind the BBS name: on writing, the addresses from 0x360D on replace whatever the name
  // put beyond its first 30 characters.
  MapAddresses(map, system);
}

// Encode leaves `names` at its default, so writing keeps to the shorter lengths even if the file
// was read with kWholeFields. Signature, revision, markers and checksums are not mapped here;
// Encode adds them afterwards.
void MapSetupFile(auto map, auto& file, const NameLengths& names = {}) {
  MapMailer(map.At(kMailerSection), file.Mailer, names);
  MapTerminal(map.At(kTerminalSection), file.Terminal);
  MapDirectories(map, file.Directories);
  MapSystem(map, file.System);
}

}  // namespace qx::setup_layout
