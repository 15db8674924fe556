// Which bundle is called next and when, and what the outcome of a call does to its bundle.
#pragma once

namespace qx {

enum class CallOutcome {
  kNone = 0,
  kNoConnection = 1,   // One more attempt; hold beyond the busy-retry limit.
  kSessionFailed = 2,  // One more failed session; beyond the limit, as kUnreachable.
  kHold = 3,
  kFinished = 4,
  kUnreachable = 5,  // Finished, and one step towards the undialable list.
  kUndialable = 6,   // Finished, and on the undialable list.
  kSessionMark = 7,
};

enum class CallDelay {
  kNone,
  kUnlessPrioritised,  // The retry delay, unless the event prioritises outbound calls.
  kAlways,
};

// Sets the dial timer. A delay is the retry delay with a random spread, so that two mailers do not call in step.
void ScheduleNextCall(CallDelay delay);

// At once, unless the event asks for a delay before its first call.
void ScheduleFirstCall();

// Opens the bundle to call as the active one: of those with priority, else of all, one with the fewest attempts.
[[nodiscard]] bool SelectBundleToCall();

// The slot that SelectBundleToCall chose; 0 when no call is in progress.
int CallBundleSlot();

// Records the outcome of the call in progress. kFinished and kUndialable are final; kHold is kept beside the others.
void SetCallOutcome(CallOutcome outcome);

enum class SessionFailure {
  kCounts,
  kExcused,  // A recorded kSessionFailed is not applied: the session went well after all, or the operator ended it.
};

// Applies what was recorded to the called bundle. False when its file or the undialable list could not be updated.
[[nodiscard]] bool ApplyCallOutcome(SessionFailure failure);

// Applies an outcome at once, provided that the active bundle is live. False as for ApplyCallOutcome.
bool ApplyOutcomeToActiveBundle(CallOutcome outcome);

// Forgets the call slot and its outcome.
void ResetCallOutcome();

void ClearBundleSessionMarks();

}  // namespace qx
