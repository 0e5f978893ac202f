# One ctest entry per GoogleTest suite of a test binary, so that ctest balances suites across the
# cores rather than whole binaries. Included by ctest (the build's CTestTestfile names one small
# file per binary that sets the variables below); lists the binary's suites each time ctest starts.
#   aura_test_name      the binary's folder of tests/, the prefix of each entry ("editor.SaveRace")
#   aura_test_binary    the test binary
#   aura_test_directory where the entries run (the build folder)

if(NOT EXISTS "${aura_test_binary}")
  # Not built yet: one entry that fails and says so.
  add_test("${aura_test_name}.NOT_BUILT" "${aura_test_binary}")
  return()
endif()
execute_process(COMMAND "${aura_test_binary}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
                WORKING_DIRECTORY "${aura_test_directory}")
if(NOT status EQUAL 0)
  # The listing failed: one entry that runs the whole binary, so its failure shows.
  add_test("${aura_test_name}.NOT_LISTED" "${aura_test_binary}")
  set_tests_properties("${aura_test_name}.NOT_LISTED" PROPERTIES
                       LABELS "${aura_test_name}" WORKING_DIRECTORY "${aura_test_directory}")
  return()
endif()
# A suite's line starts in the first column ("Suite." or "Prefix/Suite." with a "  # TypeParam"
# note); its tests are indented below it ("  Test" with a "  # GetParam()" note). Characters CMake
# lists treat specially are taken out. The suites named in aura_test_split ("editor.SaveRace")
# have one entry per test instead: their tests each take long enough to be balanced alone.
string(REGEX REPLACE "[][;\\]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(split OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.(  #.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(FIND aura_test_split "${aura_test_name}.${suite}" found)
    if(found GREATER -1)
      set(split ON)
    else()
      set(split OFF)
      add_test("${aura_test_name}.${suite}" "${aura_test_binary}" "--gtest_filter=${suite}.*")
      set_tests_properties("${aura_test_name}.${suite}" PROPERTIES
                           LABELS "${aura_test_name}" WORKING_DIRECTORY "${aura_test_directory}")
    endif()
  elseif(split AND line MATCHES "^  ([^ ]+)")
    set(test "${suite}.${CMAKE_MATCH_1}")
    add_test("${aura_test_name}.${test}" "${aura_test_binary}" "--gtest_filter=${test}")
    # Long, so started first while ctest has no times of its own for them yet.
    set_tests_properties("${aura_test_name}.${test}" PROPERTIES COST 60
                         LABELS "${aura_test_name}" WORKING_DIRECTORY "${aura_test_directory}")
  endif()
endforeach()
