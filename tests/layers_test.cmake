# The layer check itself: on a made-up checkout with one file per folder and
# exactly the table's arrows it must pass, and it must name each kind of
# fault: a new arrow, an arrow no longer used, a folder with sources that the
# table does not place. A check that never fails would let the layers blur
# one include at a time.
#
# Run: cmake -DCHECK=<layers.cmake> -DWORK_DIR=<empty folder> -P layers_test.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT CHECK OR NOT WORK_DIR)
  message(FATAL_ERROR "usage: cmake -DCHECK=<layers.cmake> -DWORK_DIR=<folder> -P layers_test.cmake")
endif()
get_filename_component(check_dir "${CHECK}" DIRECTORY)
include("${check_dir}/layer_table.cmake")

include("${CMAKE_CURRENT_LIST_DIR}/check_failures.cmake")

# Writes a checkout in which each folder's one file includes one file of
# every folder the table lets it use; cli/'s file is its entry point.
function(write_checkout checkout)
  file(REMOVE_RECURSE "${checkout}")
  foreach(layer IN LISTS layers)
    set(text "")
    foreach(used IN LISTS uses_${layer})
      string(APPEND text "#include \"${used}/part.h\"\n")
    endforeach()
    set(name part.h)
    if(layer STREQUAL "cli")
      set(name main.cpp)
    endif()
    file(WRITE "${checkout}/${layer}/${name}" "${text}#include \"${layer}/own.h\"\n#include \"gtest/gtest.h\"\n")
  endforeach()
endfunction()

function(run_check checkout)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${checkout} -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(check_status "${status}" PARENT_SCOPE)
  set(check_output "${out}${err}" PARENT_SCOPE)
endfunction()

set(checkout "${WORK_DIR}/checkout")
write_checkout("${checkout}")
run_check("${checkout}")
if(NOT check_status EQUAL 0)
  failed("a checkout with exactly the table's arrows passes")
endif()

# Each case: a change to the good checkout, and what the check must say.
set(cases
  "records/part.h|#include \"driver/part.h\"\n|records/part.h: #include \"driver/part.h\" (records does not use driver)"
  "engine/part.h|#include \"firmware/part.h\"\n|the table: engine no longer includes serial: take the arrow out"
  "gadgets/thing.cpp|int thing\n|gadgets/ holds C++ sources but has no place in the table of layers")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 content)
  list(GET parts 2 said)
  string(REPLACE "\\n" "\n" content "${content}")
  write_checkout("${checkout}")
  file(WRITE "${checkout}/${file}" "${content}")
  run_check("${checkout}")
  if(check_status EQUAL 0)
    failed("the check fails on a change to ${file}")
  endif()
  string(FIND "${check_output}" "${said}" at)
  if(at EQUAL -1)
    failed("the check says \"${said}\"")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} failed")
endif()
message("layer check: every case passed")
