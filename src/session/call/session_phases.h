// An established mail session: packing, the batches in both directions, the hang-up and the books.
#pragma once

namespace qx {

// On a call that we placed. Also applies the call's outcome to its bundle.
void OriginateSessionPhases();

// On a call that we answered.
void AnswerSessionPhases();

}  // namespace qx
