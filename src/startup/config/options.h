#pragma once

#include <string>

namespace qx {

// The one-word options of the command line and of QXOPT.
struct StartupOptions {
  bool AutoVideo = false;
  bool EmsiDebug = false;
  bool EzMod = false;
  bool ForceRescan = false;
  bool IgnoreOtherPkt = false;
  bool LogIntro = false;
  bool ModemDebug = false;
  bool NoActMon = false;
  bool NoCanSes = false;
  bool NoDash = false;
  bool NoDomain = false;
  bool NoDza = false;
  bool NoEkbd = false;
  bool NoEms = false;
  bool NoEmsi = false;
  bool NoEmsiMd5 = false;
  bool NoFsc54 = false;
  bool NoFts1 = false;
  bool NoFts1Zz = false;
  bool NoIntl = false;
  bool NoIscr = false;
  bool NoLock = false;
  bool NoMdm = false;
  bool NoMouse = false;
  bool NoRawExtd = false;
  bool NoResync = false;
  bool NoShadow = false;
  bool NoSlo = false;
  bool NoStqPack = false;
  bool NoTimeSync = false;
  bool NoUnpack = false;
  bool NoVdmTitle = false;
  bool NoYooHoo = false;
  bool NoZap = false;
  bool PackStq = false;
  bool RDebug = false;
  bool SkipMissedExits = false;  // "S"
  bool UseIca = false;
  bool WinRestore = false;

  // " /noshadow", " /noems", " /m" or " /c": what the setup program and the message editor are started with.
  std::string ChildArguments;
};

// Written by: mail/events, mail/store, nodelist_manager, programs/qx2, session/call, startup/config.
inline StartupOptions g_options;

// Fills g_options from QXOPT and the command line.
void ParseStartupOptions();

// Takes the keyboard-lock password from the first "/l:" parameter, and blanks it in the process list.
void ParseLockPasswordSwitch();

}  // namespace qx
