# What the tests of the checks written as CMake scripts share: `failed`
# counts a case that went wrong and shows the last check's output with it;
# `failures` is the count, which the test turns into its verdict at the end.

set(failures 0)
function(failed what)
  message("FAILED: ${what}\n${check_output}")
  math(EXPR count "${failures} + 1")
  set(failures ${count} PARENT_SCOPE)
endfunction()
