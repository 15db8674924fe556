/*
 * Builds a Draft from the command line. ReadDraft sorts the arguments into switches, options with
 * a value and the address; ApplyOption stores the values, and AddFileName gathers file names in
 * the subject. Helpers return a problem as text, empty when there is none, and the first one ends
 * the reading. CheckDraft comes last, because lengths and flag words can be judged only when all
 * arguments are in.
 */
#include "draft.h"

#include <map>

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/text/strings.h"
#include "mail/format/kludges.h"

namespace qx {
namespace {

constexpr Flags<MsgAttribute> kFileAttributes = MsgAttribute::kFileAttached | kRequestAttributes;

// The subject of an attach or a request is its list of names, so a message is of one kind only.
std::string AddFileName(Draft& draft, MsgAttribute kind, const std::string& name) {
  // The first name finds an empty subject and passes. Later the kind must match: after --attach
  // another --attach is fine but --request is not, and after --subject no file attribute is set,
  // so no kind matches.
  if (!draft.Subject.empty() && (draft.Attribute & kFileAttributes) != kind) {
    return "--subject, --attach, --request and --update exclude one another";
  }
  if (kind == MsgAttribute::kFileAttached && !KesFileExists(name)) {
    return FileErrorText(name, KesErrorCode::kFileNotFound);
  }
  // The mailer runs in a directory of its own.
  const std::string word = kind == MsgAttribute::kFileRequest ? name : ExpandPathName(name);
  // Blanks separate the names in the subject, so a name with a blank would read as two. The
  // expanded path is tested, so its directories count too.
  if (word.empty() || !NoCharInSet(word, kBlankAndControls)) return "\"" + word + "\": a name must be one word";
  draft.Subject += (draft.Subject.empty() ? "" : " ") + word;
  draft.Attribute.Set(kind);
  return {};
}

std::string ApplyOption(Draft& draft, const std::string& option, const std::string& value) {
  if (option == "--attach") return AddFileName(draft, MsgAttribute::kFileAttached, value);
  if (option == "--request") return AddFileName(draft, MsgAttribute::kFileRequest, value);
  if (option == "--update") return AddFileName(draft, MsgAttribute::kFileUpdateRequest, value);
  // AddFileName refuses the opposite order, a file option after --subject.
  if (option == "--subject" && draft.Attribute.Has(kFileAttributes)) return "the file names are the subject";

  // Maps each option to the field it fills, so giving one twice keeps the last value.
  const std::map<std::string_view, std::string*> texts = {{"--to", &draft.To},
                                                          {"--from", &draft.From},
                                                          {"--subject", &draft.Subject},
                                                          {"--text", &draft.Text},
                                                          {"--flags", &draft.FlagWords}};
  if (!texts.contains(option)) return "unknown option " + option;
  *texts.at(option) = value;
  return {};
}

std::string CheckDraft(const Draft& draft) {
  if (draft.Address.empty()) return "no address given";
  if (draft.To.size() > MsgNameField::kMaxLength || draft.From.size() > MsgNameField::kMaxLength) {
    return "a name may have " + std::to_string(MsgNameField::kMaxLength) + " characters";
  }
  // Joined file names count as one subject, with their blanks: two paths of 40 characters take 81.
  if (draft.Subject.size() > MsgSubjectField::kMaxLength) {
    return "the subject \"" + draft.Subject + "\" has more than " + std::to_string(MsgSubjectField::kMaxLength) +
           " characters";
  }
  for (const std::string& word : SplitWords(draft.FlagWords)) {
    if (!FlagsKludgeKeyword(word)) return "unknown flag " + word;
  }
  return {};
}

}  // namespace

Draft ReadDraft(std::span<const std::string> arguments) {
  const std::map<std::string_view, MsgAttribute> switches = {{"--crash", MsgAttribute::kCrash},
                                                             {"--hold", MsgAttribute::kHoldForPickup},
                                                             {"--kill-sent", MsgAttribute::kKillSent}};
  Draft draft;
  // Stopping at the first problem keeps later arguments from overwriting its text.
  for (size_t i = 0; i < arguments.size() && draft.Problem.empty(); ++i) {
    const std::string& argument = arguments[i];
    if (switches.contains(argument)) {
      draft.Attribute.Set(switches.at(argument));
    } else if (argument.starts_with('-')) {
      // The next argument is the value whatever it looks like, which lets "--text -" through.
      draft.Problem = ++i < arguments.size() ? ApplyOption(draft, argument, arguments[i]) : argument + " needs a value";
    } else if (draft.Address.empty()) {
      draft.Address = argument;
    } else {
      draft.Problem = "more than one address given";
    }
  }
  // Must come before CheckDraft, so that "imm kfs" is looked up, and later written, as "IMM KFS".
  draft.FlagWords = TrimText(UpperCaseStr(draft.FlagWords));
  if (draft.Problem.empty()) draft.Problem = CheckDraft(draft);
  return draft;
}

}  // namespace qx
