# Finds every write of a global of src/ and checks it against the global's writer line. Read by scripts/lint, which
# hands it every source file twice: "pass=1 files... pass=2 files...".
#
# A global is a name g_... declared at the left margin. One declared in a header (its extern declaration, if any) says
# which folders write it, in a comment right above it or at the end of its line: "// Written by: console/menu,
# session/call." names the two levels below src/, or one for a file at the top of a layer; "// Written by: nobody."
# says that nothing does. A long list goes on in the comment lines below until the full stop. Every folder named
# must write it, and no other may. A global that a .cc file declares for itself needs no line: only that file can see
# it, so it has one writer by construction, and any other file that names it is an error.
#
# A write is an assignment or compound assignment to the global or to any member or element of it, ++ and --, a call
# of a member function that is not const (the project's own, looked up in the class of the global or of the member on
# the way, or a standard container's), a reference or pointer to it or to a part of it that is not const, a range-for
# that binds one, std::swap, std::exchange or std::move of it, and handing it to a function or constructor that takes a
# reference or pointer that is not const in that place (`ScopedValue quiet(g_x.Flag, true)`).
#
# What it cannot see: writes through a reference or pointer that outlives the line that took it or that a function
# returns, writes through iterators (`std::sort(g_x.begin(), ...)`), a statement split so that the global and its
# operator are on different lines, and the members of a type that a template argument or an alias hides. Functions of
# one name in different files count together unless the calling file declares its own. A member call whose class it
# cannot find counts as a write. Tests, tools and benchmarks are not checked: they stand where a program's wiring does.

function folder_of(path, parts, count) {
  count = split(path, parts, "/")
  return count > 3 ? parts[2] "/" parts[3] : parts[2]
}

# The code of a line without comments, strings and character literals.
function code_of(line) {
  gsub(/\\\\/, "", line)
  gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
  gsub(/'([^'\\]|\\.)*'/, "' '", line)
  sub(/\/\/.*/, "", line)
  return line
}

# The class that a declared type names: the pointee of a smart pointer, optional or atomic, else the outer template.
function class_of(type) {
  sub(/^(inline|extern|static|constinit|thread_local|mutable) +/, "", type)
  sub(/^(inline|extern|static|constinit|thread_local|mutable) +/, "", type)
  sub(/^const +/, "", type)
  while (match(type, /^std::(unique_ptr|optional|atomic)</)) {
    type = substr(type, RLENGTH + 1)
    sub(/>[ *&]*$/, "", type)
  }
  sub(/<.*/, "", type)
  sub(/[ *&]+$/, "", type)
  sub(/.*::/, "", type)
  return type
}

function complain(where, why) {
  print where ": " why
  failed = 1
}

# Pass 1 learns the globals with their writer lines; the classes with their member functions, const or not, the types
# of their fields and their bases; and which parameters of each function may change their argument.
pass == 1 {
  raw = $0
  line = code_of(raw)
  if (in_statement != "") {
    in_statement = in_statement " " line
    if (line ~ /[;{]/) finish_member()
  } else if (current_class != "" && line ~ /^};/) {
    current_class = ""
  } else if (match(line, /^(template <.*> )?(struct|class) (\[\[[a-z_]+\]\] )?[A-Za-z_][A-Za-z_0-9]*/) && line !~ /;$/) {
    current_class = substr(line, RSTART, RLENGTH)
    sub(/.* /, "", current_class)
    rest = substr(line, RSTART + RLENGTH)
    while (match(rest, /(public|protected|private) [A-Za-z_][A-Za-z_0-9:]*/)) {
      base = substr(rest, RSTART, RLENGTH)
      sub(/.* /, "", base)
      sub(/.*::/, "", base)
      bases[current_class] = bases[current_class] " " base
      rest = substr(rest, RSTART + RLENGTH)
    }
  } else if (current_class != "" && line ~ /^  [^ }]/) {
    in_statement = line
    if (line ~ /[;{]/) finish_member()
  } else if (current_class == "" && line ~ /^(\[\[[a-z_]+\]\] )?[A-Za-z_][A-Za-z_0-9:<>, ]*[ *&][A-Z][A-Za-z_0-9]*\(/) {
    in_function = line
  }
  if (in_function != "") {
    if (in_function != line) in_function = in_function " " line
    if (line ~ /[;{]/) {
      note_parameters(in_function)
      in_function = ""
    }
  }

  if (match(line, /^[A-Za-z_][^=;{}]*[ *&]g_[a-z_0-9]+ *([;{=]|$)/) && line !~ /^(return|using|namespace|#)/) {
    declaration = substr(line, 1, RLENGTH)
    sub(/ *[;{=]$/, "", declaration)
    name = declaration
    sub(/.*[ *&]/, "", name)
    type = substr(declaration, 1, length(declaration) - length(name))
    declaration_line[FILENAME ":" FNR] = 1
    if (FILENAME ~ /\.h$/) {
      declared_at[name] = FILENAME ":" FNR
      type_of[name] = class_of(type)
      if (match(raw, /\/\/ Written by: .*\.$/)) writer_text = substr(raw, RSTART + 15)
      written_by[name] = writer_text ~ /\.$/ ? substr(writer_text, 1, length(writer_text) - 1) : ""
    } else if (type !~ /^extern /) {
      local_in[name, FILENAME] = 1
      local_home[name] = FILENAME
    }
    writer_text = ""
  } else if (raw ~ /^\/\/ Written by: /) {
    writer_text = substr(raw, 16)
  } else if (writer_text != "" && writer_text !~ /\.$/ && raw ~ /^\/\/ /) {
    writer_text = writer_text " " substr(raw, 4)
  } else {
    writer_text = ""
  }
  next
}

function finish_member(statement, member, field, result, head) {
  statement = in_statement
  in_statement = ""
  if (statement ~ /^  (using|friend|static_assert|return)/) return
  head = statement
  sub(/[=({].*/, "", head)
  if (match(statement, /(operator[^(]*|[A-Za-z_][A-Za-z_0-9]*)\(/) && substr(statement, length(head) + 1, 1) == "(") {
    note_parameters(statement)
    member = substr(statement, RSTART, RLENGTH - 1)
    result = substr(statement, 1, RSTART - 1)
    gsub(/\[\[[a-z_]+\]\] |virtual |static |explicit |inline |constexpr /, "", result)
    sub(/^ +/, "", result)
    sub(/ +$/, "", result)
    if (statement ~ /\) const( |;|\{|$)/) {
      const_member[current_class, member] = 1
      const_result[current_class, member] = result
    } else {
      mutating_member[current_class, member] = 1
      mutating_result[current_class, member] = result
    }
    return
  }
  if (match(statement, /[A-Za-z_][A-Za-z_0-9]* *(=[^=]|\{|;)/)) {
    field = substr(statement, RSTART, RLENGTH)
    sub(/ *(=.|\{|;)$/, "", field)
    field_type[current_class, field] = class_of(substr(statement, 3, RSTART - 3))
  }
}

# Marks which parameters of the function or constructor that `statement` declares are references or pointers that are
# not const. A call finds the functions of its name in its own file, else all of that name: overloads and members of
# one name in different classes count together.
function note_parameters(statement, function_name, parameters, count, list, i) {
  if (!match(statement, /(operator[^(]*|[A-Za-z_][A-Za-z_0-9]*)\(/)) return
  function_name = substr(statement, RSTART, RLENGTH - 1)
  parameters = substr(statement, RSTART + RLENGTH - 1)
  parameters = substr(parameters, 2, length(parameters) - length(skip_group(parameters, "(", ")")) - 2)
  gsub(/<[^<>]*>/, "<>", parameters)
  gsub(/<[^<>]*>/, "<>", parameters)
  count = split(parameters, list, ",")
  declares_function[FILENAME, function_name] = 1
  for (i = 1; i <= count; i++) {
    if (list[i] ~ /[A-Za-z_0-9>][&*] *[a-z_0-9]*( = .*)?$/ && list[i] !~ /^ *const / && list[i] !~ /&&/) {
      changes_argument[function_name, i] = 1
      changes_argument_here[FILENAME, function_name, i] = 1
    }
  }
}

# Whether the use that `before` precedes is an argument of a call that may change it: the function, or the type of a
# variable being constructed, takes a reference or pointer that is not const in that place.
function changing_argument(before, depth, commas, i, c, callee) {
  depth = 0
  commas = 0
  for (i = length(before); i > 0; i--) {
    c = substr(before, i, 1)
    if (c == ")" || c == "]" || c == "}") depth++
    else if ((c == "(" || c == "[" || c == "{") && depth > 0) depth--
    else if (c == "(" || c == "{") break
    else if (c == "[") return 0
    else if (c == "," && depth == 0) commas++
  }
  if (i == 0) return 0
  callee = substr(before, 1, i - 1)
  if (match(callee, /[A-Z][A-Za-z_0-9]*(<[^<>]*>)? [a-z_][a-z_0-9]*$/)) {
    callee = substr(callee, RSTART, RLENGTH)
    sub(/[< ].*/, "", callee)
  } else if (match(callee, /[A-Za-z_][A-Za-z_0-9]*$/)) {
    callee = substr(callee, RSTART, RLENGTH)
  } else {
    return 0
  }
  if ((FILENAME, callee) in declares_function) return (FILENAME, callee, commas + 1) in changes_argument_here
  return (callee, commas + 1) in changes_argument
}

# The class that holds member function `member` of class `type`: `type` itself or a base; empty when none does.
function holder_of(type, member, list, count, i, found) {
  if ((type, member) in const_member || (type, member) in mutating_member) return type
  count = split(bases[type], list, " ")
  for (i = 1; i <= count; i++)
    if ((found = holder_of(list[i], member)) != "") return found
  return ""
}

# Whether calling `member` on a value of class `type` (empty where it is not known) writes it. A member that hands out a
# reference or pointer that is not const writes nothing itself: what is done with the result decides. Leaves the class of
# the result in `result_type`.
function mutating_call(type, member, holder, result) {
  result_type = ""
  if (member ~ /^(push_back|push_front|pop_back|pop_front|emplace|emplace_back|emplace_front|emplace_hint|insert|insert_or_assign|try_emplace|erase|clear|reset|release|assign|append|resize|swap|store|exchange|fetch_add|fetch_sub|fetch_or|fetch_and|fill|replace|merge|extract|splice|remove|remove_if|unique|sort|reverse|shrink_to_fit|reserve)$/) return 1
  if (member !~ /^[A-Z]/) return 0
  if ((holder = holder_of(type, member)) == "") return 1
  if (!((holder, member) in mutating_member)) {
    result_type = class_of(const_result[holder, member])
    return 0
  }
  result = mutating_result[holder, member]
  if (result !~ /[&*]$/ || result ~ /^const /) return 1
  result_type = class_of(result)
  return 0
}

# Skips the bracketed group that opens `text`; returns what follows it.
function skip_group(text, opener, closer, depth, i, c) {
  depth = 0
  for (i = 1; i <= length(text); i++) {
    c = substr(text, i, 1)
    if (c == opener) depth++
    else if (c == closer && --depth == 0) return substr(text, i + 1)
  }
  return ""
}

# Whether the use of global `name` that `after` follows and `before` precedes writes it.
function is_write(name, before, after, type, member) {
  if (before ~ /(\+\+|--) *$/) return 1
  if (before ~ /(^|[^&])&$/ && before !~ /const [^=]*\* *[a-z_0-9]+ = &$/) return 1
  if (before ~ /[A-Za-z_0-9>]& [a-z_0-9]+ = $/ && before !~ /const [A-Za-z_0-9:<>, ]*& [a-z_0-9]+ = $/) return 1
  if (before ~ /[A-Za-z_0-9>]\* [a-z_0-9]+ = $/ && before !~ /const [A-Za-z_0-9:<>, ]*\* [a-z_0-9]+ = $/) return 1
  if (before ~ /for \(.*[&*] [a-z_0-9]+ : $/ && before !~ /for \(const /) return 1
  if (before ~ /std::(swap|exchange|move)\($/ || before ~ /std::swap\([^()]*, $/) return 1
  type = type_of[name]
  while (1) {
    if (match(after, /^(\.|->)[A-Za-z_][A-Za-z_0-9]*/)) {
      member = substr(after, 1, RLENGTH)
      sub(/^(\.|->)/, "", member)
      after = substr(after, RLENGTH + 1)
      if (after ~ /^\(/) {
        if (mutating_call(type, member)) return 1
        after = skip_group(after, "(", ")")
        type = result_type
      } else {
        type = (type, member) in field_type ? field_type[type, member] : ""
      }
    } else if (after ~ /^\[/) {
      after = skip_group(after, "[", "]")
      type = ""
    } else {
      break
    }
  }
  if (after ~ /^ *[,)}]/ && changing_argument(before)) return 1
  return after ~ /^ *(=[^=]|=$|\+=|-=|\*=|\/=|%=|&=|\|=|\^=|<<=|>>=|\+\+|--)/
}

pass == 2 {
  if ((FILENAME ":" FNR) in declaration_line) next
  line = code_of($0)
  folder = folder_of(FILENAME)
  rest = line
  offset = 0
  while (match(rest, /g_[a-z_0-9]+/)) {
    start = offset + RSTART
    name = substr(rest, RSTART, RLENGTH)
    before = substr(line, 1, start - 1)
    after = substr(line, start + RLENGTH)
    offset = start + RLENGTH - 1
    rest = substr(line, offset + 1)
    if (before ~ /[A-Za-z_0-9.]$/ || after ~ /^[A-Za-z_0-9]/) continue
    if (!(name in declared_at)) {
      if ((name in local_home) && !((name, FILENAME) in local_in))
        complain(FILENAME ":" FNR, name " belongs to " local_home[name] " alone; give it a header and a writer line")
      continue
    }
    if (is_write(name, before, after)) writers[name, folder] = writers[name, folder] " " FILENAME ":" FNR
  }
}

END {
  for (key in writers) {
    split(key, part, SUBSEP)
    name = part[1]
    if (written_by[name] == "") continue
    allowed = ", " written_by[name] ","
    if (index(allowed, ", " part[2] ",") == 0) {
      count = split(writers[key], places, " ")
      for (i = 1; i <= count; i++) complain(places[i], "writes " name ", which only " written_by[name] " may write")
    }
  }
  for (name in declared_at) {
    if (written_by[name] == "") {
      complain(declared_at[name], name " says on no \"// Written by:\" line which folders write it")
      continue
    }
    if (written_by[name] == "nobody") continue
    count = split(written_by[name], named, ", ")
    for (i = 1; i <= count; i++)
      if (!((name, named[i]) in writers)) complain(declared_at[name], name " is not written by " named[i])
  }
  exit failed
}
