# Every source folder contributes its files by globbing, so adding a file never means editing a list.

# krel_glob(<var> <dir>...): all C and C++ sources below the given folders. Headers are listed too,
# so that a header gaining Q_OBJECT is seen by AUTOMOC without a clean build.
function(krel_glob var)
  set(patterns)
  foreach(dir ${ARGN})
    list(APPEND patterns ${dir}/*.cpp ${dir}/*.c ${dir}/*.h)
  endforeach()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# krel_unity(<target> [BATCH <files>] [SKIP <folder>...]): compile the target's files in batches of
# 32, or BATCH. Most of a file's time goes to the same Qt, gtest and standard headers and the
# templates they bring, so a batch costs little more than one file. Folders whose files reuse one set
# of file-local names stay out of the batches.
function(krel_unity target)
  cmake_parse_arguments(ARG "" "BATCH" "SKIP" ${ARGN})
  if(NOT ARG_BATCH)
    set(ARG_BATCH 32)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
  foreach(dir ${ARG_SKIP})
    krel_glob(skipped ${dir})
    set_source_files_properties(${skipped} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# krel_test(<name> <dir> LIBS <libs...>): one GoogleTest program for the tests below <dir>.
function(krel_test name dir)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  krel_glob(sources ${dir})
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.(c|cpp)$")
  if(NOT compiled)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} krel_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <string> <vector>)
  # Tests are rebuilt whole far more often than they are edited one file at a time, and their code
  # runs too briefly to gain from optimising: large batches, no optimisation.
  krel_unity(${name} BATCH 64)
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
  # A batch includes the test files, so GCC takes their anonymous fixtures for header types.
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  set(c_sources ${sources})
  list(FILTER c_sources INCLUDE REGEX "\\.c$")
  if(c_sources)
    set_source_files_properties(${c_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  krel_add_helpers(${name})
  krel_add_suites(${name} "${ARG_LABELS}")
endfunction()

# krel_add_suites(<target> <labels>): once the program is built, one CTest test for each of its
# suites (see KrelAddSuites.cmake); `-R Suite` selects one, `--gtest_filter` a single case. The
# suites named in KREL_SLOW_SUITES ("<test> <seconds>") stay out of the `fast` label.
function(krel_add_suites target labels)
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  list(JOIN KREL_SLOW_SUITES "," slow)
  add_custom_command(TARGET ${target} POST_BUILD
                     BYPRODUCTS ${suites_file}
                     COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D OUTPUT=${suites_file}
                             -D LABELS=${labels} -D SLOW=${slow} -D TIMEOUT=900 -P ${CMAKE_SOURCE_DIR}/cmake/KrelAddSuites.cmake
                     VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
       "if(EXISTS \"${suites_file}\")\n  include(\"${suites_file}\")\nelse()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# krel_add_helpers(<target>): the helper scripts of app/Helpers and the helper programs of
# helpers/, copied beside the program so that it finds them as an installed one finds them in libexec.
set(KREL_HELPER_PROGRAMS krel_askpasswd krel_cli krel_ri)
function(krel_add_helpers target)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/Helpers/*)
  if(NOT KREL_CORE_ONLY)
    krel_needs_programs(${target} ${KREL_HELPER_PROGRAMS})
    foreach(program ${KREL_HELPER_PROGRAMS})
      list(APPEND helpers $<TARGET_FILE:${program}>)
    endforeach()
  endif()
  if(helpers)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${helpers} $<TARGET_FILE_DIR:${target}>
                       VERBATIM)
  endif()
endfunction()

# krel_needs_programs(<target> <program>...): programs the target runs, built before it is linked.
# Unlike add_dependencies this leaves the target's own files free to compile meanwhile.
function(krel_needs_programs target)
  foreach(program ${ARGN})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${program}>)
  endforeach()
endfunction()
