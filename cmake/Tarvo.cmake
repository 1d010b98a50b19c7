# Shared CMake functions: how a device program, a device library, a test and a
# portable unit are made. Every folder of the tree builds through these.
#
# Two builds use them:
#   TARVO_WINDOWS  the cross build (MinGW-w64, i686) of everything that runs on
#                  the emulated device; tests run under Wine.
#   TARVO_NATIVE   the host build (clang) of the portable units only: native
#                  tests with sanitizers, benchmarks and fuzz targets.

include_guard(GLOBAL)

# Where built device files go: the image is the device root that every device
# starts from; its "\Windows\" holds the suite's programs and libraries.
set(TARVO_IMAGE_DIR "${CMAKE_BINARY_DIR}/image")
set(TARVO_IMAGE_WINDOWS "${TARVO_IMAGE_DIR}/Windows")
# Programs that exist only for tests; copied into a test device's "\Windows\".
set(TARVO_TESTBIN_DIR "${CMAKE_BINARY_DIR}/testbin")
# Linux-side results of test runs (gtest XML, screenshots of failures).
set(TARVO_RESULTS_DIR "${CMAKE_BINARY_DIR}/test-results")
# Desktop (PC-side) programs: the installer and the synchronisation software's
# stand-ins; they never go into the device image.
set(TARVO_DESKTOP_DIR "${CMAKE_BINARY_DIR}/desktop")
file(MAKE_DIRECTORY "${TARVO_IMAGE_WINDOWS}" "${TARVO_TESTBIN_DIR}" "${TARVO_RESULTS_DIR}" "${TARVO_DESKTOP_DIR}")

if(TARVO_WINDOWS)
  set(TARVO_WINDOWS_VERSION_DEFINES WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0700)
  set(TARVO_WINDOWS_DEFINES UNICODE _UNICODE ${TARVO_WINDOWS_VERSION_DEFINES})
  set(TARVO_WINDOWS_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type -Wno-missing-field-initializers)
  # The runtime is linked in statically so that no MinGW DLL has to lie beside a binary.
  set(TARVO_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
endif()

# Applies the suite's compile and link settings to a Windows target; with ANSI
# as second argument, without the UNICODE defines (8-bit Win32 calls).
function(_tarvo_windows_settings target)
  if("${ARGV1}" STREQUAL "ANSI")
    target_compile_definitions(${target} PRIVATE ${TARVO_WINDOWS_VERSION_DEFINES})
  else()
    target_compile_definitions(${target} PRIVATE ${TARVO_WINDOWS_DEFINES})
  endif()
  target_compile_options(${target} PRIVATE ${TARVO_WINDOWS_WARNINGS}
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>)
  target_link_options(${target} PRIVATE ${TARVO_STATIC_RUNTIME} -Wl,--enable-stdcall-fixup)
  set_target_properties(${target} PROPERTIES CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON)
endfunction()

# What every target function takes besides its sources and libraries:
#   INCLUDES  include folders the target reads besides those of what it links
#             (relative ones from its own folder)
#   DEFINES   compile definitions of its own
#   STARTS    the programs, modules and files it starts or loads at run time,
#             which are built before it
function(_tarvo_target_extras target)
  cmake_parse_arguments(E "" "" "INCLUDES;DEFINES;STARTS" ${ARGN})
  foreach(folder ${E_INCLUDES})
    get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    target_include_directories(${target} PRIVATE "${folder}")
  endforeach()
  if(E_DEFINES)
    target_compile_definitions(${target} PRIVATE ${E_DEFINES})
  endif()
  if(E_STARTS)
    add_dependencies(${target} ${E_STARTS})
  endif()
endfunction()

# Where a device program or library is built and under which name: the
# image's "\Windows\", the folder of test helper programs for TEST_ONLY, or
# DESTINATION; OUTPUT_NAME when given.
function(_tarvo_device_output target test_only destination output_name)
  set(dest "${TARVO_IMAGE_WINDOWS}")
  if(test_only)
    set(dest "${TARVO_TESTBIN_DIR}")
  endif()
  if(destination)
    set(dest "${destination}")
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${dest}")
  if(output_name)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME "${output_name}")
  endif()
endfunction()

# tarvo_headers(NAME [FOLDERS ...] [DEFINES ...])
# The headers of a piece, for its users to link instead of naming its folder:
# an INTERFACE target whose include folders are FOLDERS (the current folder
# unless given) and whose readers compile with DEFINES. Made in both builds,
# so that portable code can link it too.
function(tarvo_headers name)
  cmake_parse_arguments(P "" "" "FOLDERS;DEFINES" ${ARGN})
  if(NOT P_FOLDERS)
    set(P_FOLDERS "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${P_FOLDERS})
  if(P_DEFINES)
    target_compile_definitions(${name} INTERFACE ${P_DEFINES})
  endif()
endfunction()

# tarvo_device_program(NAME [OUTPUT_NAME n] [CONSOLE] [TEST_ONLY] [ANSI]
#                      [DESTINATION dir] SOURCES ... [LIBS ...] [INCLUDES ...]
#                      [DEFINES ...] [STARTS ...])
# A program of the device, built into the image's "\Windows\" (or, for
# TEST_ONLY, into the folder of test helper programs). ANSI: an 8-bit program
# (WinMain, no UNICODE), as the desktop installer is.
function(tarvo_device_program name)
  cmake_parse_arguments(P "CONSOLE;TEST_ONLY;ANSI" "OUTPUT_NAME;DESTINATION"
    "SOURCES;LIBS;INCLUDES;DEFINES;STARTS" ${ARGN})
  if(NOT TARVO_WINDOWS)
    return()
  endif()
  add_executable(${name} ${P_SOURCES})
  if(P_ANSI)
    _tarvo_windows_settings(${name} ANSI)
  else()
    _tarvo_windows_settings(${name})
    target_link_options(${name} PRIVATE -municode)
  endif()
  if(NOT P_CONSOLE)
    target_link_options(${name} PRIVATE -mwindows)
  endif()
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  _tarvo_target_extras(${name} INCLUDES ${P_INCLUDES} DEFINES ${P_DEFINES} STARTS ${P_STARTS})
  _tarvo_device_output(${name} "${P_TEST_ONLY}" "${P_DESTINATION}" "${P_OUTPUT_NAME}")
endfunction()

# tarvo_device_library(NAME [DEF file.def] [OUTPUT_NAME n] [SUFFIX .cpl] [TEST_ONLY]
#                      [PLAIN_NAMES] [HEADERS target] SOURCES ... [LIBS ...]
#                      [INCLUDES ...] [DEFINES ...] [STARTS ...])
# A DLL of the device (also .cpl control-panel modules), exports from a .def
# file so that names and ordinals are exactly the ones callers look for.
# PLAIN_NAMES: the .def lists WINAPI functions with their decorated names
# ("Name@8"); the DLL exports them as "Name" and its import library still
# resolves the decorated calls of programs that include the library's header.
# HEADERS: the target of the library's headers (tarvo_headers), which its
# users get with it.
function(tarvo_device_library name)
  cmake_parse_arguments(P "TEST_ONLY;PLAIN_NAMES" "DEF;OUTPUT_NAME;SUFFIX;HEADERS"
    "SOURCES;LIBS;INCLUDES;DEFINES;STARTS" ${ARGN})
  if(NOT TARVO_WINDOWS)
    return()
  endif()
  add_library(${name} SHARED ${P_SOURCES} ${P_DEF})
  _tarvo_windows_settings(${name})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  if(P_HEADERS)
    target_link_libraries(${name} PUBLIC ${P_HEADERS})
  endif()
  _tarvo_target_extras(${name} INCLUDES ${P_INCLUDES} DEFINES ${P_DEFINES} STARTS ${P_STARTS})
  _tarvo_device_output(${name} "${P_TEST_ONLY}" "" "${P_OUTPUT_NAME}")
  # No "lib" prefix and no import-library clutter in the device folder.
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX ""
    ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/implib")
  if(P_SUFFIX)
    set_target_properties(${name} PROPERTIES SUFFIX "${P_SUFFIX}")
  endif()
  if(P_PLAIN_NAMES)
    target_link_options(${name} PRIVATE -Wl,--kill-at)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${TARVO_MINGW_PREFIX}-dlltool -k -d "${CMAKE_CURRENT_SOURCE_DIR}/${P_DEF}"
              -D "$<TARGET_FILE_NAME:${name}>" -l "$<TARGET_LINKER_FILE:${name}>"
      VERBATIM)
  endif()
endfunction()

# tarvo_library_part(LIBRARY SOURCES ... [LIBS ...] [INCLUDES ...])
# A folder's share of a device library made in another folder (Fennic's
# subsystems): its sources, the libraries they call and the headers they read.
function(tarvo_library_part library)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT TARVO_WINDOWS)
    return()
  endif()
  target_sources(${library} PRIVATE ${P_SOURCES})
  target_link_libraries(${library} PRIVATE ${P_LIBS})
  _tarvo_target_extras(${library} INCLUDES ${P_INCLUDES})
endfunction()

# tarvo_unit(NAME [PORTABLE] SOURCES ... [LIBS ...] [INCLUDES ...] [DEFINES ...]
#            [PRIVATE_LIBS ...] [PRIVATE_INCLUDES ...])
# A static source unit that several deliverables compile in (the registry class,
# the Today pages store ...). PORTABLE units use no Windows header and are also
# built natively for benchmarks, sanitizers and fuzzing. LIBS, INCLUDES and
# DEFINES are the unit's public ones, which its users get with it (its own
# folder unless INCLUDES are given); PRIVATE_LIBS and PRIVATE_INCLUDES are
# only its sources' own.
function(tarvo_unit name)
  cmake_parse_arguments(P "PORTABLE" "" "SOURCES;LIBS;INCLUDES;DEFINES;PRIVATE_LIBS;PRIVATE_INCLUDES" ${ARGN})
  if(NOT TARVO_WINDOWS AND NOT P_PORTABLE)
    return()
  endif()
  add_library(${name} STATIC ${P_SOURCES})
  target_link_libraries(${name} PUBLIC ${P_LIBS} PRIVATE ${P_PRIVATE_LIBS})
  _tarvo_target_extras(${name} INCLUDES ${P_PRIVATE_INCLUDES})
  if(P_INCLUDES)
    target_include_directories(${name} PUBLIC ${P_INCLUDES})
  else()
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  if(P_DEFINES)
    target_compile_definitions(${name} PUBLIC ${P_DEFINES})
  endif()
  if(TARVO_WINDOWS)
    _tarvo_windows_settings(${name})
    target_compile_definitions(${name} PUBLIC ${TARVO_WINDOWS_DEFINES})
  else()
    _tarvo_native_settings(${name})
  endif()
endfunction()

# tarvo_device_test(NAME SOURCES ... [LIBS ...] [INCLUDES ...] [DEFINES ...]
#                   [STARTS ...] [TIMEOUT s] [ENVIRONMENT VAR=value ...])
# A GoogleTest executable run under Wine on a fresh test device. One executable
# per component; device tests run one at a time because they share one desktop.
function(tarvo_device_test name)
  cmake_parse_arguments(P "" "TIMEOUT" "SOURCES;LIBS;INCLUDES;DEFINES;STARTS;ENVIRONMENT" ${ARGN})
  if(NOT TARVO_WINDOWS)
    return()
  endif()
  add_executable(${name} ${P_SOURCES})
  _tarvo_windows_settings(${name})
  target_link_libraries(${name} PRIVATE ${P_LIBS} tarvo_harness)
  _tarvo_target_extras(${name} INCLUDES ${P_INCLUDES} DEFINES ${P_DEFINES} STARTS ${P_STARTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  if(NOT P_TIMEOUT)
    set(P_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set(environment "TARVO_TEST_NAME=${name}" ${P_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${P_TIMEOUT}
    FIXTURES_REQUIRED wine_warm
    RESOURCE_LOCK device
    LABELS device
    ENVIRONMENT "${environment}")
endfunction()

# tarvo_test_resets(ROOT/PATH ...)
# Registry keys that a folder's component owns and its tests change, as
# HKLM/... or HKCU/...: every device test case starts with all of them
# removed, since every test of the run shares one test prefix and its registry.
function(tarvo_test_resets)
  foreach(key ${ARGN})
    if(NOT key MATCHES "^(HKLM|HKCU)/(.+)$")
      message(FATAL_ERROR "tarvo_test_resets: ${key} is not HKLM/... or HKCU/...")
    endif()
    set(root HKEY_LOCAL_MACHINE)
    if(CMAKE_MATCH_1 STREQUAL "HKCU")
      set(root HKEY_CURRENT_USER)
    endif()
    string(REPLACE "/" "\\\\" path "${CMAKE_MATCH_2}")
    set_property(GLOBAL APPEND PROPERTY TARVO_TEST_RESETS "{${root}, L\"${path}\"},")
  endforeach()
endfunction()

# tarvo_device_files(NAME [OUTPUT file ...] COMMAND ... [DEPENDS ...] [COMMENT text] [VERBATIM])
# Files of the device build that commands make at every build (the image's
# sounds and themes, the product packages), in the device build only: with
# OUTPUT, the custom command and the target NAME that makes its outputs;
# without, the target NAME runs the commands each time.
function(tarvo_device_files name)
  if(NOT TARVO_WINDOWS)
    return()
  endif()
  set(outputs "")
  set(in_outputs OFF)
  foreach(arg ${ARGN})
    if(arg STREQUAL "OUTPUT")
      set(in_outputs ON)
    elseif(arg MATCHES "^(COMMAND|DEPENDS|COMMENT|VERBATIM)$")
      set(in_outputs OFF)
    elseif(in_outputs)
      list(APPEND outputs "${arg}")
    endif()
  endforeach()
  if(outputs)
    add_custom_command(${ARGN})
    add_custom_target(${name} ALL DEPENDS ${outputs})
  else()
    add_custom_target(${name} ALL ${ARGN})
  endif()
endfunction()

# tarvo_made_after(TARGET target ...)
# TARGET is made after the targets named, which folders added later may
# define too (the device build only).
function(tarvo_made_after target)
  if(NOT TARVO_WINDOWS)
    return()
  endif()
  # A deferred call reads its variables when it runs: the names go in as text.
  string(REPLACE ";" " " targets "${ARGN}")
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL add_dependencies ${target} ${targets})")
endfunction()

# tarvo_bench_pictures(NAME FOLDER)
# The full-screen pictures the drawing and decoding benchmarks read
# (bench_240x320.jpg, .gif and .bmp), made by ImageMagick into FOLDER by the
# target NAME, which a benchmark names in its STARTS.
function(tarvo_bench_pictures name folder)
  set(pictures "${folder}/bench_240x320.jpg" "${folder}/bench_240x320.gif" "${folder}/bench_240x320.bmp")
  add_custom_command(OUTPUT ${pictures}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND convert -seed 7 -size 240x320 plasma:orange-navy "${folder}/plasma.png"
    COMMAND convert "${folder}/plasma.png" -quality 85 "${folder}/bench_240x320.jpg"
    COMMAND convert "${folder}/plasma.png" "${folder}/bench_240x320.gif"
    COMMAND convert "${folder}/plasma.png" -type truecolor BMP3:${folder}/bench_240x320.bmp
    COMMAND ${CMAKE_COMMAND} -E rm -f "${folder}/plasma.png"
    VERBATIM)
  add_custom_target(${name} DEPENDS ${pictures})
endfunction()

# tarvo_device_script_test(NAME [TIMEOUT s] COMMAND ...)
# A Linux-side test of the running test device (screenshots, the tarvo verbs);
# 120 s unless TIMEOUT says otherwise.
function(tarvo_device_script_test name)
  cmake_parse_arguments(P "" "TIMEOUT" "" ${ARGN})
  if(NOT TARVO_WINDOWS)
    return()
  endif()
  if(NOT P_TIMEOUT)
    set(P_TIMEOUT 120)
  endif()
  # Through the device runner, which first ends what an earlier test left running.
  add_test(NAME ${name} COMMAND "${CMAKE_BINARY_DIR}/device-exec" --script ${P_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${P_TIMEOUT}
    FIXTURES_REQUIRED wine_warm RESOURCE_LOCK device LABELS device)
endfunction()

# Applies the native build's settings: sanitizers on every native target.
function(_tarvo_native_settings target)
  set_target_properties(${target} PROPERTIES CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON)
  target_compile_options(${target} PRIVATE -Wall -Wextra ${TARVO_NATIVE_SANITIZE})
  target_link_options(${target} PRIVATE ${TARVO_NATIVE_SANITIZE})
endfunction()

# tarvo_native_test(NAME SOURCES ... [LIBS ...] [INCLUDES ...] [DEFINES ...])
# A GoogleTest executable of portable code, built natively with sanitizers.
function(tarvo_native_test name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS;INCLUDES;DEFINES" ${ARGN})
  if(NOT TARVO_NATIVE)
    return()
  endif()
  add_executable(${name} ${P_SOURCES})
  _tarvo_native_settings(${name})
  target_link_libraries(${name} PRIVATE ${P_LIBS} GTest::gtest GTest::gtest_main)
  _tarvo_target_extras(${name} INCLUDES ${P_INCLUDES} DEFINES ${P_DEFINES})
  # Judged, as the device tests are, by the cases it lists (tools/run-cases).
  add_test(NAME ${name} COMMAND "${CMAKE_SOURCE_DIR}/tools/run-cases" "${TARVO_RESULTS_DIR}" ${name}
    $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS native
    ENVIRONMENT "GTEST_OUTPUT=xml:${TARVO_RESULTS_DIR}/${name}.xml")
endfunction()

# tarvo_benchmark(NAME SOURCES ... [LIBS ...] [INCLUDES ...] [DEFINES ...] [STARTS ...])
# A Google Benchmark program; run by "./tarvo bench", never as a timed test.
# STARTS: what it reads, made before it (its pictures ...).
function(tarvo_benchmark name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS;INCLUDES;DEFINES;STARTS" ${ARGN})
  if(NOT TARVO_NATIVE)
    return()
  endif()
  add_executable(${name} ${P_SOURCES})
  set_target_properties(${name} PROPERTIES CXX_STANDARD 17 RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  target_compile_options(${name} PRIVATE -O2)
  target_link_libraries(${name} PRIVATE ${P_LIBS} benchmark::benchmark)
  _tarvo_target_extras(${name} INCLUDES ${P_INCLUDES} DEFINES ${P_DEFINES} STARTS ${P_STARTS})
endfunction()

# tarvo_fuzz_target(NAME SOURCES ... [LIBS ...] [INCLUDES ...] [CORPUS dir])
# A libFuzzer target with its kept corpus, the folder corpus/NAME beside its
# first source, which "./tarvo fuzz" adds to; CORPUS names a folder of seed
# inputs besides. The test command runs the kept corpus and the seeds, then a
# fixed number of mutations from a fixed seed (tools/fuzz.py).
function(tarvo_fuzz_target name)
  cmake_parse_arguments(P "" "CORPUS" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT TARVO_NATIVE)
    return()
  endif()
  add_executable(${name} ${P_SOURCES})
  _tarvo_native_settings(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  _tarvo_target_extras(${name} INCLUDES ${P_INCLUDES})
  # Coverage inside the units under test, not only in the fuzz entry point:
  # without it the fuzzer sees no new paths and keeps nothing it finds.
  foreach(lib ${P_LIBS})
    if(TARGET ${lib})
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
  list(GET P_SOURCES 0 first_source)
  get_filename_component(source_dir "${CMAKE_CURRENT_SOURCE_DIR}/${first_source}" DIRECTORY)
  set(kept "${source_dir}/corpus/${name}")
  add_test(NAME ${name}
    COMMAND python3 "${CMAKE_SOURCE_DIR}/tools/fuzz.py" check "${TARVO_RESULTS_DIR}" ${name}
            $<TARGET_FILE:${name}> ${TARVO_FUZZ_RUNS} "${kept}" ${P_CORPUS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
  # One line per target in the list that "./tarvo fuzz" reads.
  set_property(GLOBAL APPEND PROPERTY TARVO_FUZZ_TARGETS "${name}\t$<TARGET_FILE:${name}>\t${kept}\t${P_CORPUS}")
endfunction()

# Writes what the folders' calls collected, one row a line; called once, after
# every folder is added: in the device build the registry keys of
# tarvo_test_resets as rows of the harness's table, in the native build the
# list of fuzz targets (name, executable, kept corpus, seed folder) that
# "./tarvo fuzz" reads.
function(tarvo_write_collected)
  if(TARVO_WINDOWS)
    set(property TARVO_TEST_RESETS)
    set(file "${CMAKE_BINARY_DIR}/generated/test_resets.inc")
  else()
    set(property TARVO_FUZZ_TARGETS)
    set(file "${CMAKE_BINARY_DIR}/fuzz-targets.txt")
  endif()
  get_property(rows GLOBAL PROPERTY ${property})
  string(REPLACE ";" "\n" lines "${rows}")
  file(GENERATE OUTPUT "${file}" CONTENT "${lines}\n")
endfunction()

# tarvo_tree_test(NAME COMMAND ...)
# A Linux-side check of the source tree itself, run once, with the native tests.
function(tarvo_tree_test name)
  if(NOT TARVO_NATIVE)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${ARGN})
endfunction()

# tarvo_native_program(NAME SOURCES ... [LIBS ...])
# A program of this machine (not of the device), built in the native tree
# with its settings, into build/native/tools.
function(tarvo_native_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARVO_NATIVE)
    return()
  endif()
  add_executable(${name} ${P_SOURCES})
  _tarvo_native_settings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
  target_link_libraries(${name} PRIVATE ${P_LIBS})
endfunction()
