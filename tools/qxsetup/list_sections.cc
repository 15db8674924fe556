/*
 * Reads the sections that may come several times in the text, such as users, events and passwords,
 * and stores one entry for each. Sections for fixed tables in the setup go through AddEntry, which
 * looks for a free slot; those for growing lists append a record to the Station. User keys pick
 * their slot by number, and the default event edits the event at the front of the list. Order in
 * the text counts: an aka rule looks up addresses that are already stored, and an event copies the
 * flags that the default event has at that moment.
 */
#include <algorithm>

#include "foundation/text/checksums.h"
#include "foundation/text/strings.h"
#include "qxsetup/sections.h"

namespace qx {
namespace {

constexpr size_t kMaxUserName = 30;
constexpr size_t kMaxUserPassword = 16;
constexpr size_t kMaxDomain = 27;

// Reads the section into the first entry of `table` whose `field` is still empty.
template <class Entry, size_t kCount, class Field>
void AddEntry(SectionReader& in, std::string_view key, std::array<Entry, kCount>& table, Field Entry::*field,
              auto read) {
  // The slot stays free if this key is empty, because an empty `field` is what marks a free slot;
  // the next section of the kind would then fill the same one.
  in.Require({key});
  const auto entry = std::ranges::find(table, Field{}, field);
  if (entry == table.end()) in.Fail(key, "there is room for only " + std::to_string(kCount) + " of these sections");
  // With a full table the section is still read, into the last slot, so that its keys are taken
  // and checked; otherwise ReportUnknownKeys would report each of them as unknown. Overwriting
  // that slot does no harm to the output, since the problem just added keeps SetUp from writing.
  read(entry == table.end() ? table.back() : *entry);
}

// What the default state and the events have in common.
void ReadEventBehaviour(SectionReader& in, EventRecord& event) {
  using enum EventFlag;
  // A switch that is not given keeps the bit it finds, so the caller decides the starting value by
  // what it puts in EventFlags before this call.
  in.Switches(event.EventFlags, {{"allow_users", kAllowUsers},
                                 {"allow_requests", kAllowRequests},
                                 {"no_answer", kNoAnswer},
                                 {"exit_on_mail", kExitOnMail},
                                 {"inbound_only", kInboundOnly},
                                 {"high_priority_only", kHighPriorityOnly},
                                 {"cm_only", kCmOnly},
                                 {"non_cm_only", kNonCmOnly},
                                 {"once_only", kOnceOnly},
                                 {"pickup_mail", kPickupMail},
                                 {"allow_pickup", kAllowPickup},
                                 {"pickup_requests", kPickupRequests},
                                 {"no_send_requests", kNoSendRequests},
                                 {"no_mail_attaches", kNoMailAttaches},
                                 {"no_non_mail_attaches", kNoNonMailAttaches},
                                 {"prioritize_outbound", kPrioritizeOutbound},
                                 {"delay_first_call", kDelayFirstCall}});
  in.Number("errorlevel", event.Errorlevel);
  in.Number("min_cost", event.MinCost);
  in.Number("max_cost", event.MaxCost);
  in.Number("retry_delay_seconds", event.RetryDelay);
  in.Number("busy_retries", event.BusyRetries);
}

}  // namespace

void ReadUser(SectionReader& in, Station& station) {
  // The sections fill the table from the front, and CheckComplete insists on a name in the first
  // slot.
  AddEntry(in, "name", station.Setup.System.ConfiguredUsers, &ConfiguredUser::Name, [&](ConfiguredUser& user) {
    in.Name("name", user.Name, kMaxUserName);
    std::string password;
    in.Text("password", password, kMaxUserPassword);
    // Only the checksum of the upper-case password is kept, so "Secret" and "SECRET" give the same
    // value. Without a password PasswordCrc is left as it was.
    if (!password.empty()) user.PasswordCrc = Crc32Of(AsBytes(UpperCaseStr(password)));
    in.Switches(user.Rights, {{"supervisor", UserFlag::kSupervisor}});
  });
}

void ReadAkaRule(SectionReader& in, Station& station) {
  SystemSetup& system = station.Setup.System;
  AddEntry(in, "zone", system.AkaZoneRules, &AkaZoneRule::Zone, [&](AkaZoneRule& rule) {
    in.Number("zone", rule.Zone, 1);
    in.Number("net", rule.Net);
    NetAddress address;
    in.Address("address", address);
    // The index counts from the main address: that one gives 0, and the second address of "akas"
    // gives 2. The [system] section has to come earlier in the text, or the table does not hold
    // its addresses yet.
    const auto aka = std::ranges::find(system.AkaTable, address);
    // The test of Net is needed because an address that was not given equals the unused slots of
    // the table, and the search would find one of those.
    if (address.Net == 0 || aka == system.AkaTable.end()) in.Fail("address", "must be one of those in [system] above");
    rule.AkaIndex = static_cast<uint16_t>(aka - system.AkaTable.begin());
  });
}

void ReadDomain(SectionReader& in, Station& station) {
  AddEntry(in, "zone", station.Setup.System.ZoneDomainTable, &ZoneDomainEntry::Zone, [&](ZoneDomainEntry& entry) {
    in.Number("zone", entry.Zone, 1);
    in.Text("name", entry.Domain, kMaxDomain);
  });
}

void ReadExternalMail(SectionReader& in, Station& station) {
  // The entry is read in place, not as a copy, because Text without a limit looks up the limit by
  // the address of the field.
  AddEntry(in, "text", station.Setup.Mailer.ExternalMail, &ExternalMailString::Text, [&](ExternalMailString& entry) {
    in.Require({"level"});
    in.Text("text", entry.Text);
    in.Number("level", entry.Level, kLowestProgramLevel);
    // Inbound is the starting value, so "outbound = yes" alone selects both directions; for
    // outbound only, "inbound = no" is needed too.
    entry.Directions = ExternalMailFlag::kInbound;
    in.Switches(entry.Directions, {{"inbound", ExternalMailFlag::kInbound}, {"outbound", ExternalMailFlag::kOutbound}});
  });
}

void ReadUserKey(SectionReader& in, Station& station) {
  auto& keys = station.Setup.Mailer.UserKeys;
  // The first half of the table holds the plain keys and the second half the shifted ones. With 10
  // in a row, key 3 is index 2, and with shift it is index 12.
  const size_t per_row = keys.size() / 2;
  in.Require({"key", "command"});
  size_t number = 1;
  bool shift = false;
  in.Number("key", number, 1, static_cast<int64_t>(per_row));
  in.Choice("shift", shift, {{"yes", true}, {"no", false}});
  // ParseNumber gives back 1 for a number out of range, so the index stays inside the table even
  // after a problem.
  UserFunctionKey& key = keys.at(number - 1 + (shift ? per_row : 0));
  in.Text("command", key.Command);
  in.Name("label", key.Label);
  in.Switches(key.Options, {{"wait_for_key", UserKeyFlag::kWaitForKey}, {"rescan", UserKeyFlag::kRescan}});
}

void ReadDefaultEvent(SectionReader& in, Station& station) {
  // The default event must already be at the front of the list. Its start fields hold the "offset"
  // setting.
  EventRecord& defaults = station.Events.front();
  in.Time("offset", defaults.StartHour, defaults.StartMinute);
  ReadEventBehaviour(in, defaults);
}

void ReadEvent(SectionReader& in, Station& station) {
  using enum EventDay;
  in.Require({"tag", "start"});
  // The count includes the default event at the front. Reading goes on after this problem, as
  // after the others, so that one run reports as many mistakes as it can.
  if (station.Events.size() == kMaxEventRecords) in.Fail("tag", "there is no room for more events");
  EventRecord event;
  const std::string tag = UpperCaseStr(in.Take("tag").value_or(""));
  if (tag.size() > 1 || (tag.size() == 1 && (tag[0] < 'A' || tag[0] > 'Z'))) in.Fail("tag", "must be one letter");
  // For an empty tag this is the zero character that ends the string; Require has reported that
  // case already.
  event.Tag = tag[0];
  event.Days = kEveryDay;
  in.DaySet("days", event.Days);
  in.Time("start", event.StartHour, event.StartMinute);
  in.Choice("offset", event.Modifier, {{"add", '+'}, {"subtract", '-'}});
  // An event without "duration" lasts one minute. A given duration replaces both fields, so
  // "02:00" leaves no stray minute.
  event.DurationMinutes = 1;
  in.Time("duration", event.DurationHours, event.DurationMinutes, 24);
  // This must come before the switches are read, which start from the bits they find. If the
  // default event has no_answer, this event has it too unless it says "no_answer = no". Only the
  // flags are taken over, not the errorlevel, costs or retries.
  event.EventFlags = station.Events.front().EventFlags;
  ReadEventBehaviour(in, event);
  in.Switches(event.EventFlags, {{"forced", EventFlag::kForced},
                                 {"end_when_no_mail", EventFlag::kEndWhenNoMail},
                                 {"inactive", EventFlag::kInactive}});
  station.Events.push_back(event);
}

void ReadPassword(SectionReader& in, Station& station) {
  using enum PasswordFlag;
  in.Require({"address"});
  // The reference holds only until the next record is added to the list, so the entry is filled
  // completely here.
  SessionPasswordRecord& record = station.Passwords.emplace_back();
  in.Address("address", record.Address);
  // The limit is given because this record lies outside the SetupFile; the lookup in the collected
  // limits would throw.
  in.Text("password", record.Password, SessionPasswordRecord::kMaxPassword);
  // An entry counts as active unless the section says "active = no".
  record.Options = kActive;
  in.Switches(record.Options, {{"active", kActive},
                               {"time_source", kTimeSource},
                               {"no_requests", kNoRequests},
                               {"no_mail", kNoMail},
                               {"no_emsi", kNoEmsi},
                               {"no_fts1", kNoFts1},
                               {"no_zedzap", kNoZedZap},
                               {"no_yoohoo", kNoYooHoo}});
}

void ReadProtectedFile(SectionReader& in, Station& station) {
  in.Require({"name", "password"});
  RequestPasswordEntry& entry = station.ProtectedFiles.emplace_back();
  in.Text("name", entry.Name, RequestPasswordEntry::kMaxName);
  in.Text("password", entry.Password, RequestPasswordEntry::kMaxPassword);
  entry.Active = true;
  in.Choice("active", entry.Active, {{"yes", true}, {"no", false}});
}

void ReadModemRule(SectionReader& in, Station& station) {
  in.Require({"conditions"});
  ModemRuleRecord& rule = station.ModemRules.emplace_back();
  // The longest text accepted is one character shorter than the size of the record's field.
  in.Text("conditions", rule.Condition, ModemRuleRecord::kConditionSize - 1);
  in.Text("command", rule.Command, ModemRuleRecord::kCommandSize - 1);
  in.Switches(
      rule.Options,
      {{"inactive", ModemRuleFlag::kUnused}, {"no_dial", ModemRuleFlag::kNoDial}, {"stop", ModemRuleFlag::kStop}});
}

}  // namespace qx
