# Run after a test program is built (cmake -P): lists its cases and writes
# the ctest file that runs them, one process for each suite of cases.
# A process of these programs takes a good part of a second to start under
# the sanitizers, which across thousands of short cases was most of the
# time a test run spent on them.
#
# PROGRAM: the test program; EMULATOR: a program that runs it, or empty.
# FOLDER: the cases' working folder. LABEL: the label of their tests.
# OUT: the ctest file written.
# THREADED: gtest filter patterns, ":" between them, of the cases that race
# threads: each runs alone, labelled "threads", and no suite runs them.
# ALONE: patterns of the suites whose cases leave process-wide state behind
# that a later case of theirs trips on: each of their cases runs in a
# process of its own.

if(EMULATOR)
  set(run ${EMULATOR} ${PROGRAM})
else()
  set(run ${PROGRAM})
endif()
execute_process(COMMAND ${run} --gtest_list_tests
                WORKING_DIRECTORY "${FOLDER}" OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listing the cases of ${PROGRAM} failed (${status}):\n${listing}\n${errors}")
endif()

# A gtest filter pattern as a regular expression of the whole name.
function(pattern_regex out patterns)
  set(regexes "")
  string(REPLACE ":" ";" patterns "${patterns}")
  foreach(p IN LISTS patterns)
    if(p STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "([][.+^$(){}|\\\\])" "\\\\\\1" p "${p}")
    string(REPLACE "*" ".*" p "${p}")
    string(REPLACE "?" "." p "${p}")
    list(APPEND regexes "^${p}$")
  endforeach()
  set(${out} "${regexes}" PARENT_SCOPE)
endfunction()
function(matches out name regexes)
  set(${out} FALSE PARENT_SCOPE)
  foreach(r IN LISTS regexes)
    if(name MATCHES "${r}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
pattern_regex(threaded_regexes "${THREADED}")
pattern_regex(alone_regexes "${ALONE}")

# The listing: a suite's line ("Suite." or "Prefix/Suite/0."), then its
# cases indented; a parameter's description follows a "#".
string(REGEX REPLACE "[ \t]*#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(text "")
set(suite "")
set(cases "")
macro(case_test name filter label)
  string(APPEND text "add_test([==[${name}]==] ${run} [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n"
                     "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${FOLDER}]==] LABELS ${label}"
                     " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
endmacro()
macro(end_suite)
  if(NOT suite STREQUAL "")
    matches(alone "${suite}" "${alone_regexes}")
    set(together "")
    set(apart "")
    foreach(c IN LISTS cases)
      matches(racing "${suite}.${c}" "${threaded_regexes}")
      if(racing)
        case_test("${suite}.${c}" "${suite}.${c}" threads)
        list(APPEND apart "${suite}.${c}")
      elseif(alone)
        case_test("${suite}.${c}" "${suite}.${c}" ${LABEL})
      else()
        list(APPEND together "${c}")
      endif()
    endforeach()
    if(NOT together STREQUAL "")
      set(filter "${suite}.*")
      if(NOT apart STREQUAL "")
        list(JOIN apart ":" apart)
        string(APPEND filter "-${apart}")
      endif()
      # A skipped case does not make its suite skipped: no skip expression.
      string(APPEND text "add_test([==[${suite}]==] ${run} [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n"
                         "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${FOLDER}]==] LABELS ${LABEL})\n")
    endif()
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^  ([^ ]+)$")
    if(NOT suite STREQUAL "")
      list(APPEND cases "${CMAKE_MATCH_1}")
    endif()
  elseif(line MATCHES "^([^ ]+)\\.$")
    end_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(cases "")
  endif()
endforeach()
end_suite()
file(WRITE "${OUT}" "${text}")
