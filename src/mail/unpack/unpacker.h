#pragma once

namespace qx {

// A packet with conference mail is always left for another program.
enum class ConferenceMail {
  kIgnore,  // it was there before this run of the mailer
  kReport,  // it counts as newly received mail, which may end the program
};

enum class ReceivedList { kSkip, kProcess };

// Turns received packets into NetMail messages: first every *.PKT of the current inbound directory, then the packets
// that the received-files list names, after which that list is deleted.
//
// No record is kept of the messages seen. A packet goes only when all its messages are on disk, so a failure or a kill
// can repeat a message but never lose one. The program ends when the event asks for an exit on received mail.
void UnpackReceivedMail(ConferenceMail conference_mail, ReceivedList received_list);

}  // namespace qx
