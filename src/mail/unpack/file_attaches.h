#pragma once

#include <deque>
#include <optional>
#include <string>

#include "mail/unpack/received_list_reader.h"
#include "mail/unpack/received_message.h"

namespace qx {

// The files that the subject of one received message names.
//
// A stored attach refers to a file that this system may send on and then delete. So the subject of every message that
// leaves here still FileAttached names one file directly in the inbound directory, or nothing.
class FileAttaches {
 public:
  // Without a `list`, every plain name counts as received.
  FileAttaches(const ReceivedMessage& received, std::string inbound_directory, ReceivedListReader* list);

  // The received message, with the first file; or without FileAttached, and with a notice that says why.
  ReceivedMessage AttachCheck();

  // After that, a message of its own for each further file. None when no name is left, or after an invalid one.
  std::optional<ReceivedMessage> NextSplitMessage();

  // The message of AttachCheck could not be stored, so nothing refers to its file: it goes back into the list.
  void Abandon();

 private:
  struct Attach {
    enum Outcome { kUsable, kNotReceived, kInvalid, kTooLong };

    Outcome Result = kInvalid;
    std::string Name;      // as the sender gave it
    std::string Path;      // of a usable file
    bool Renamed = false;  // it was stored under another name
  };

  Attach CheckWholeSubject(const ReceivedFile& file);
  Attach CheckNextWords();
  Attach CheckWord(const std::string& word);
  Attach TakeListed(const ReceivedFile& file, const std::string& name_in_subject);
  Attach Locate(const std::string& name, const std::string& stored_name) const;
  Attach Refuse(Attach::Outcome result, const std::string& name) const;
  void Apply(const Attach& attach, ReceivedMessage& message);
  NetAddress OwnAddress() const;

  ReceivedMessage received_;
  std::string inbound_directory_;
  ReceivedListReader* list_;
  const ReceivedFile* taken_ = nullptr;
  std::deque<std::string> words_;
  MsgSubjectField last_subject_;
};

}  // namespace qx
