/*
 * Plays short note lists through Beep, subject to the configured options. PlayTune checks the
 * tune's option and the sound window, AlarmBeeps checks its option only, and the two plain beeps
 * go straight to Play.
 */
#include "foundation/input/sounds.h"

#include <initializer_list>

#include "foundation/time/now.h"
#include "platform/screen.h"

namespace qx {
namespace {

// The pauses between notes are not kept: waiting for them would hold up the line.
struct Note {
  int Hertz;
  int Milliseconds;
};

using Notes = std::initializer_list<Note>;

void Play(Notes notes, int rounds = 1) {
  for (int round = 0; round < rounds; ++round) {
    for (const Note& note : notes) Beep(note.Hertz, note.Milliseconds);
  }
}

void PlayTune(SoundOption option, Notes notes, int rounds = 1) {
  if (g_sound_settings.Options.Has(option) && SoundWindowOpen()) Play(notes, rounds);
}

}  // namespace

bool SoundWindowOpen() {
  const int start = g_sound_settings.WindowStartMinute;
  const int end = g_sound_settings.WindowEndMinute;
  const int now = SnapshotNow().MinuteOfDay();
  // A window from 1320 to 360 spans midnight: 1380 and 300 are inside, 720 is not. Equal ends take
  // the second branch too, and there every minute qualifies, so the window is open all day.
  return start < end ? now >= start && now <= end : now >= start || now <= end;
}

void PlayMinuteTick() { PlayTune(SoundOption::kMinuteTick, {{800, 1}, {200, 1}}); }
void PlayNewMailTune() { PlayTune(SoundOption::kNewMail, {{1760, 125}, {880, 125}, {1320, 125}, {440, 125}}); }
void PlayCrashMailTune() { PlayTune(SoundOption::kCrashMail, {{880, 110}, {660, 110}}, 4); }
void PlayConnectTune() { PlayTune(SoundOption::kConnect, {{160, 110}, {80, 110}}, 4); }
void PlayWaitingMailTune() { PlayTune(SoundOption::kWaitingMail, {{1000, 250}, {2000, 250}}); }
void PlaySessionDoneTune() { PlayTune(SoundOption::kSessionDone, {{220, 250}, {110, 250}}); }
void PlayRingAlarm() { PlayTune(SoundOption::kRing, {{900, 20}, {1000, 20}, {900, 60}}); }

void AlarmBeeps() {
  constexpr Note kShort{880, 50};
  constexpr Note kLong{880, 200};
  if (g_sound_settings.Options.Has(SoundOption::kAlarm)) {
    // Three short, three long and three short notes are SOS in Morse code, sounded twice. Calling
    // Play directly leaves the sound window out.
    Play({kShort, kShort, kShort, kLong, kLong, kLong, kShort, kShort, kShort}, 2);
  }
}

void ChirpBeep() { Play({{440, 5}, {880, 10}}); }
void ErrorBeep() { Play({{110, 35}}); }

}  // namespace qx
