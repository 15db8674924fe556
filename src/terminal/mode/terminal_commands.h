#pragma once

#include "platform/keys.h"
#include "terminal/store/phone_directory.h"
#include "terminal/transfer/ascii_upload.h"
#include "terminal/transfer/download.h"
#include "terminal/transfer/upload.h"
#include "terminal/ui/typed_line_history.h"

namespace qx {

// What the main loop and the commands keep for one stay in the terminal.
struct TerminalTools {
  TypedLineHistory History;
  Uploader Uploads;
  Downloader Downloads;
  AsciiUpload Ascii;
  PhoneQueueSet PhoneQueue;
};

// Opens the menu, or runs the item, that `key` stands for; false when there is neither.
bool TerminalMenuKey(Key key, TerminalTools& tools);

}  // namespace qx
