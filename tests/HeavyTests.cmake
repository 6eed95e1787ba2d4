# Read by ctest after the tests are discovered: the heavy tests (whole-program walks, pictures
# drawn by the software renderer, screens laid out on every device in both languages, the long poker
# sessions) are given a cost, so that a fresh build, which has no timings yet, starts them first
# rather than last.
foreach(program kit platform racing dogracing fruitmachine fishing poker app)
  foreach(test IN LISTS ${program}_tests_TESTS)
    if(program STREQUAL "app")
      set_tests_properties("${test}" PROPERTIES COST 200)
    elseif(test MATCHES "Picture|Screenshot|Render|OnEvery|EveryDevice|Everywhere|EveryScreen|Walk|LongSession")
      set_tests_properties("${test}" PROPERTIES COST 50)
    endif()
  endforeach()
endforeach()
