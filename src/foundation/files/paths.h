// The pieces of paths and masks. The directory part runs up to and including the last "\", "/" or ":".
#pragma once

#include <string>
#include <string_view>

namespace qx {

std::string SlashToBackslash(std::string_view path);

// With "\" for every "/"; empty when there is none.
std::string DirectoryPart(std::string_view path);
std::string FileNamePart(std::string_view path);

// The name part up to its first dot.
std::string FileBaseName(std::string_view path);

// What follows the last dot of the name part; empty when there is none.
std::string FileExtensionOf(std::string_view path);

// The path with what follows the last dot of its name replaced by `extension`, which is given without a dot.
std::string ForceExtension(std::string_view path, std::string_view extension);

// An empty path stays empty, and one that ends in a separator stays as it is.
std::string AppendBackslash(std::string_view path);

// The directory part as written; a path without one stays whole.
std::string CutToDirectory(std::string_view path);

// A name that goes to or comes from a remote, without drive and directories. Leading blanks stay, and so does a
// separator in the last place.
std::string StripPathFromName(std::string_view name);

// Any path or long name as an upper-case 8.3 name that holds no separator; it may come out empty.
std::string MakeShortFileName(std::string_view path);

bool HasWildcards(std::string_view path);

// True for a name such as "123.MSG", whose base is all digits.
bool IsNumericBaseName(std::string_view name);

// True for a name such as "0000FFFF.MO0".
bool IsMailBundleName(std::string_view path);

// For display: a full path in its host form, with leading directories replaced by "...". It may still be longer than
// `max_length`. Text that does not start with a drive or a separator stays as it is.
std::string AbbreviatePath(std::string_view path, int max_length);

// A path as a field offers it to be edited: a full path in its host form, a directory with its "/" at the end. Other
// text stays as it is.
std::string OfferedPathText(std::string_view path);

// What such a field gives back: the offered path itself when it was accepted as shown, else the text as typed.
std::string AcceptedPath(std::string_view offered, std::string_view typed);

// The full path, without a separator at the end. What was typed keeps its case: of two directories that differ only in
// case, it names the one that was typed.
std::string ExpandPathName(std::string_view path);

// The full, upper-case mask. A relative one lies below `base_directory`, else the current one; a directory gets "*",
// and a name without a dot gets `default_extension` (with its dot).
std::string ExpandFileMask(std::string_view mask, std::string_view base_directory = {},
                           std::string_view default_extension = {});

// Typed input as a search mask: a directory gets "*." and `default_extension` (without its dot), else "*.*".
std::string NormaliseFileMask(std::string_view mask, std::string_view default_extension = {});

}  // namespace qx
