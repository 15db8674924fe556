// Tunes and beeps. None of them holds the program up.
#pragma once

#include <cstdint>

#include "platform/flags.h"

namespace qx {

enum class SoundOption : uint16_t {
  kMinuteTick = 0x01,
  kNewMail = 0x02,
  kCrashMail = 0x04,
  kInboundChirp = 0x08,
  kConnect = 0x10,
  kWaitingMail = 0x20,
  kSessionDone = 0x40,
  kOutboundChirp = 0x80,
  kAlarm = 0x100,
  kRing = 0x200,
};
QX_FLAGS(SoundOption);

// Filled from the configuration.
struct SoundSettings {
  Flags<SoundOption> Options;
  int WindowStartMinute = 0;  // Minutes of the day; both ends belong to the window, and it may span midnight.
  int WindowEndMinute = 0;
};

// Written by: startup/config.
inline SoundSettings g_sound_settings;

bool SoundWindowOpen();

// Each sounds only when its option is set and the sound window is open.
void PlayMinuteTick();
void PlayNewMailTune();
void PlayCrashMailTune();
void PlayConnectTune();
void PlayWaitingMailTune();
void PlaySessionDoneTune();
void PlayRingAlarm();

// Sounds at any hour when its option is set.
void AlarmBeeps();

// These always sound: to draw attention, and for a refused key.
void ChirpBeep();
void ErrorBeep();

}  // namespace qx
