/*
 * Finds the name of a station text file and opens the editor on it. A request comes either from a
 * TextFile value or from the command line, where a keyword is first matched to such a value. The
 * name stays unexpanded in the request; its macros are replaced when the command runs, and the
 * routing file then goes through a dialog that can change the name or cancel.
 */
#include "nodelist_manager/ui/edit_command.h"

#include <algorithm>
#include <array>

#include "foundation/dialogs/line_editor.h"
#include "foundation/files/paths.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "line/nodelist/nodelist_files.h"
#include "nodelist_manager/compile/control_file.h"
#include "nodelist_manager/editor/edit_file.h"
#include "nodelist_manager/manager_state.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "toolkit/window.h"

namespace qx {
namespace {

// Positions in the parameters, so the verb itself must be element 0.
enum Parameter { kVerb, kKeyword, kOtherName };

struct Keyword {
  std::string_view Word;
  TextFile File;
};

constexpr auto kKeywords = std::to_array<Keyword>({
    {"ROUTEFILE", TextFile::kRouting},
    {"NAMEMACROS", TextFile::kNameMacros},
    {"BANNERFILE", TextFile::kBanner},
    {"NOBBSFILE", TextFile::kNoBbsBanner},
    {"BADBPSFILE", TextFile::kBadSpeedBanner},
    {"REQLSTFILE", TextFile::kRequestList},
    {"SECREQLSTFILE", TextFile::kSecureRequestList},
    {"ALIASFILE", TextFile::kAliasList},
    {"SECALIASFILE", TextFile::kSecureAliasList},
    {"REQMSGFILE", TextFile::kRequestMessage},
    {"OTHERFILE", TextFile::kOther},
    {"QXNODECTLFILE", TextFile::kControlFile},
});

std::string ConfiguredName(TextFile file) {
  switch (file) {
    case TextFile::kRouting:
      return SystemFile(kRouteFileName);
    case TextFile::kNameMacros:
      return SystemFile(kNameMacroFileName);
    case TextFile::kBanner:
      return g_mailer.Bbs.PassOnFile;
    case TextFile::kNoBbsBanner:
      return g_mailer.Bbs.RefusalFile;
    case TextFile::kBadSpeedBanner:
      return g_mailer.Bbs.TooSlowFile;
    case TextFile::kRequestList:
      return g_mailer.Requests.DirListFile;
    case TextFile::kSecureRequestList:
      return g_mailer.Requests.SecureDirListFile;
    case TextFile::kAliasList:
      return g_mailer.Requests.AliasFile;
    case TextFile::kSecureAliasList:
      return g_mailer.Requests.SecureAliasFile;
    case TextFile::kRequestMessage:
      return g_mailer.Requests.FailureTemplateFile;
    case TextFile::kControlFile:
      return NodelistPath(kControlFileName);
    // Has no setting of its own, so the result is empty; for the others an empty result means that
    // nothing is configured.
    case TextFile::kOther:
      break;
  }
  return {};
}

// Records the reason and the errorlevel, and returns nullopt so that a caller can refuse in a
// single return statement.
std::nullopt_t Refuse(const std::string& keyword, std::string_view reason) {
  g_manager.EndWith(ManagerResult::kParameterError, '"' + keyword + "\" " + std::string(reason));
  return std::nullopt;
}

std::optional<std::string> EditRoutingDialog(std::string_view offered) {
  constexpr int kWidth = 75;
  constexpr int kHeight = 7;
  constexpr int kMaxNameLength = 63;
  Window window(Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow() - kHeight / 2, kWidth, kHeight));
  window.SetTitle("Edit routing");
  window.SetFooter("Esc-Abort");
  window.Show();
  window.Write(2, 2, "Filename: ");
  window.Write(2, 4, "The suggested filename is the route file that will be used by the Mailer.");
  window.Write(2, 5, "Simply press <Enter> if you wish to accept this filename, or edit it if");
  window.Write(2, 6, "you want to edit another route file.");

  // The field fills the right end of the window: 75 - 63 = 12, just behind the ten characters of
  // "Filename: " that begin in column 2.
  const EditField field{.Column = window.ColumnOnScreen(kWidth - kMaxNameLength),
                        .Row = window.RowOnScreen(2),
                        .MaxLen = kMaxNameLength,
                        .Options = EditFlag::kEscCancels};
  EditResult typed{.Text = OfferedPathText(offered)};
  // Enter on an empty line asks again; Esc ends the loop with nothing entered, which gives nullopt
  // below.
  do {
    typed = EditLine(field, typed.Text);
  } while (typed.Entered() && typed.Text.empty());
  // The typed name may hold macros of its own, so the accepted path is expanded again.
  return typed.Entered() ? std::optional(ExpandMacros(AcceptedPath(offered, typed.Text))) : std::nullopt;
}

}  // namespace

EditRequest EditRequestFor(TextFile file) { return {file, ConfiguredName(file)}; }

std::optional<EditRequest> ResolveEditFileName(std::span<const std::string> parameters) {
  // A parameter that was not given reads as empty, so "editfile" alone is refused as an unknown
  // keyword instead of reading past the end.
  const auto parameter = [&](size_t index) { return index < parameters.size() ? parameters[index] : std::string(); };
  const std::string keyword = UpperCaseStr(parameter(kKeyword));
  // The table holds upper-case words and the match is on the whole word, so "routefile" is found
  // but "route" is not.
  const auto* known = std::ranges::find(kKeywords, keyword, &Keyword::Word);
  if (known == kKeywords.end()) return Refuse(keyword, "is not a valid parameter for the EDITFILE option!");

  // Handled before the configured names are asked for: this file has none and would be refused
  // below as undefined.
  if (known->File == TextFile::kOther) {
    const std::string name = parameter(kOtherName);
    if (name.empty()) return Refuse(keyword, "requires an additional filename!");
    // As given: a file that is not there yet is created under this name, and one that is there answers to it anyway.
    return EditRequest{TextFile::kOther, name};
  }
  EditRequest request = EditRequestFor(known->File);
  // The keyword is valid, but its setting is empty, so there is no file to open.
  if (request.Name.empty()) return Refuse(keyword, "expands to an undefined configuration setting!");
  return request;
}

void EditFileCommand(const EditRequest& request) {
  std::optional<std::string> name = ExpandMacros(request.Name);
  // The dialog gets the expanded name. Esc makes it nullopt, and the editor is not started.
  if (request.File == TextFile::kRouting) name = EditRoutingDialog(*name);
  // Asks whether there is a name at all, not whether it is empty: the menu's "Other.." item comes
  // here without one.
  if (name) EditFile(*name);
}

}  // namespace qx
