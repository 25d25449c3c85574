# Helpers shared by every folder.

# MOLT4K_FUZZ (clang, in a build folder of its own): every library is built with libFuzzer's
# coverage and AddressSanitizer, so a libFuzzer target sees the code it feeds, not only its entry
# point. Build just the fuzz targets there (README, "Fuzzing").
option(MOLT4K_FUZZ "Instrument every library for the libFuzzer targets (clang only)" OFF)
if(MOLT4K_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MOLT4K_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
endif()

# MOLT4K_SYNTAX_ONLY (in a build folder of its own): every source goes through the compiler's front
# end alone (parsing, templates, constant evaluation and warnings; no code), a quick check that a
# second compiler takes the whole suite (./build.sh test runs it with clang). An object file is
# left empty once its source passes, so only changed sources are checked again; the libraries are
# empty and every program is a stand-in that does nothing.
option(MOLT4K_SYNTAX_ONLY "Check every source with the compiler's front end only; build no working program" OFF)
if(MOLT4K_SYNTAX_ONLY)
  find_program(MOLT4K_STAND_IN true REQUIRED)
  add_compile_options(-fsyntax-only)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/tests/tools/syntax-only-compile.sh)
  set(CMAKE_CXX_CREATE_STATIC_LIBRARY "<CMAKE_COMMAND> -E touch <TARGET>")
  set(CMAKE_CXX_LINK_EXECUTABLE "<CMAKE_COMMAND> -E copy ${MOLT4K_STAND_IN} <TARGET>")
endif()

# molt4k_gtest(NAME SOURCES src... LIBS lib...)
# A GoogleTest executable whose tests are each registered with CTest. Every test program links
# test_support (tests/support: the shared doubles and helpers, with platform_testing).
function(molt4k_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# molt4k_qtest(NAME SOURCES src... LIBS lib...)
# A Qt Test executable (widget tests), run offscreen.
function(molt4k_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support_widgets Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# molt4k_x11_qtest(NAME [SIZE WxH] [NO_WINDOW_MANAGER])
# Runs the Qt Test executable NAME (made with molt4k_qtest) a second time, as NAME_x11, on a private
# X server with a window manager (tests/tools/with-x-server.sh; 1920x1080 unless SIZE says
# otherwise), where a window gets its frame as on a user's desktop: only once it is up. Skipped
# where Xvfb or openbox is not installed (status 200; a Qt Test program's own never passes 127).
# NO_WINDOW_MANAGER runs it as NAME_x11_bare on the server alone, where no window ever gets a frame.
function(molt4k_x11_qtest name)
  cmake_parse_arguments(ARG "NO_WINDOW_MANAGER" "SIZE" "" ${ARGN})
  if(NOT ARG_SIZE)
    set(ARG_SIZE 1920x1080)
  endif()
  set(test ${name}_x11)
  set(options "")
  if(ARG_NO_WINDOW_MANAGER)
    set(test ${name}_x11_bare)
    set(options --no-window-manager)
  endif()
  add_test(NAME ${test}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/with-x-server.sh --size ${ARG_SIZE} --missing-status 200 ${options} --
            $<TARGET_FILE:${name}>)
  set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE 200 TIMEOUT 300)
endfunction()

# molt4k_locale_qtest(NAME LOCALE)
# Runs the Qt Test executable NAME (made with molt4k_qtest) a second time, as NAME_<LOCALE before
# its '.'>, as on a desktop in that language (tests/tools/with-locale.sh): de_DE.UTF-8 writes
# numbers with a decimal comma, tr_TR.UTF-8 upper-cases 'i' to a dotted capital. The programs show
# and read the same there. Skipped with a notice where the locale is not installed (./build.sh test
# generates both).
function(molt4k_locale_qtest name locale)
  string(REGEX REPLACE "[.].*$" "" language ${locale})
  add_test(NAME ${name}_${language}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/with-locale.sh --missing-status 200 ${locale} -- $<TARGET_FILE:${name}>)
  get_test_property(${name} ENVIRONMENT environment)
  set_tests_properties(${name}_${language} PROPERTIES ENVIRONMENT "${environment}" SKIP_RETURN_CODE 200 TIMEOUT 300)
endfunction()

# molt4k_write_fuzz_manifest(): writes fuzz-targets.txt in the build folder, one line per fuzz
# target: its name and its corpus folder (none when it builds its seeds in code).
function(molt4k_write_fuzz_manifest)
  get_property(targets GLOBAL PROPERTY MOLT4K_FUZZ_TARGETS)
  list(JOIN targets "\n" lines)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${lines}\n")
endfunction()

# molt4k_fuzz_target(NAME SOURCES src... LIBS lib... [CORPUS dir | SEEDS_IN_CODE] [RUNS n])
# A fuzz entry point (LLVMFuzzerTestOneInput, and optionally FuzzSeeds() building inputs in code).
# Always builds NAME_replay (tests/support/FuzzReplayMain.cpp), which replays the files and
# folders it is given and, with --random N, N inputs mutated from them; CTest runs it as
# NAME_smoke over the corpus folder with RUNS random inputs (default 2000). SEEDS_IN_CODE: the
# corpus is FuzzSeeds(), which NAME_replay writes to NAME-seeds in the build folder once built
# (whole data files made by the project's own writers are easier to make than to check in).
# Under clang it also builds NAME, the libFuzzer target with AddressSanitizer, run by hand:
# build/tests/NAME <corpus>.
function(molt4k_fuzz_target name)
  cmake_parse_arguments(ARG "SEEDS_IN_CODE" "CORPUS;RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 2000)
  endif()
  set(corpus)
  if(ARG_CORPUS)
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
  endif()
  add_executable(${name}_replay ${ARG_SOURCES} $<TARGET_OBJECTS:test_support_fuzz_replay>)
  target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
  set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name}_smoke COMMAND ${name}_replay --random ${ARG_RUNS} ${corpus})
  set_tests_properties(${name}_smoke PROPERTIES TIMEOUT 120)
  if(ARG_SEEDS_IN_CODE)
    set(corpus ${CMAKE_BINARY_DIR}/tests/${name}-seeds)
    add_custom_command(TARGET ${name}_replay POST_BUILD COMMAND ${name}_replay --write-seeds ${corpus} VERBATIM)
  endif()
  # every target and its corpus, for tests/tools/run-fuzzers.sh (see molt4k_write_fuzz_manifest)
  set_property(GLOBAL APPEND PROPERTY MOLT4K_FUZZ_TARGETS "${name} ${corpus}")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_SEEDS_IN_CODE)
      # building the fuzzer writes its corpus too
      add_dependencies(${name} ${name}_replay)
    endif()
  endif()
endfunction()
