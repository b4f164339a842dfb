# Writes OUT, a C++ table of the entry points each action kind takes beyond the ones every action
# takes, read from the player's sources: the factory table names each kind's class, and the class's
# InvokeMethod override compares the names it takes (name == "..."). Writes CALLS, a table of the
# entry point names a kind reads off its own relations and acts on itself instead of calling them
# (inPoint == "..."; a screen tap's "Return" into a spawner, say), which any target may be given.
# Run with
#   cmake -DACTIONS=<player/actions> -DOUT=<file> -DCALLS=<file> -P ActionEntryPoints.cmake
# so that the book check accepts exactly what the actions built with it accept.

# Appends to the variable named OUT_VAR the row {"TYPE", {"a", "b", ...}} of the quoted names that
# follow PREFIX (a pattern) in TEXT, each once; nothing when there are none.
function(append_names_row out_var type prefix text)
  string(REGEX MATCHALL "${prefix}\"[A-Za-z0-9_]+\"" found "${text}")
  set(names "")
  foreach(f ${found})
    string(REGEX REPLACE "${prefix}(\"[A-Za-z0-9_]+\")" "\\1" name "${f}")
    list(APPEND names ${name})
  endforeach()
  if(names)
    list(REMOVE_DUPLICATES names)
    list(JOIN names ", " joined)
    set(${out_var} "${${out_var}}    {\"${type}\", {${joined}}},\n" PARENT_SCOPE)
  endif()
endfunction()

file(READ ${ACTIONS}/ActionFactory.cpp factory)
string(REGEX MATCHALL "Kind\\{\"[A-Za-z0-9_]+\", &Make<[A-Za-z0-9_]+>\\}" kinds "${factory}")
set(rows "")
set(call_rows "")
foreach(kind ${kinds})
  string(REGEX REPLACE "Kind\\{\"([A-Za-z0-9_]+)\", &Make<([A-Za-z0-9_]+)>\\}" "\\1;\\2" pair "${kind}")
  list(GET pair 0 type)
  list(GET pair 1 class)
  if(NOT EXISTS ${ACTIONS}/${class}.cpp)
    continue()
  endif()
  file(READ ${ACTIONS}/${class}.cpp source)
  append_names_row(call_rows ${type} "inPoint [!=]= " "${source}")
  string(FIND "${source}" "${class}::InvokeMethod(" at)
  if(at EQUAL -1)
    continue()
  endif()
  string(SUBSTRING "${source}" ${at} -1 body)
  string(FIND "${body}" "\n}" end)
  string(SUBSTRING "${body}" 0 ${end} body)
  append_names_row(rows ${type} "name == " "${body}")
endforeach()
function(write_if_changed path rows)
  set(text "// Made by tools/bookpack/ActionEntryPoints.cmake from player/actions: do not edit.\n${rows}")
  set(old "")
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT "${old}" STREQUAL "${text}")
    file(WRITE ${path} "${text}")
  endif()
endfunction()
write_if_changed(${OUT} "${rows}")
write_if_changed(${CALLS} "${call_rows}")
