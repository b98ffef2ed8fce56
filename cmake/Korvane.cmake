# Build helpers shared by every folder.

set(KORV_WARNINGS -Wall -Wextra -Wformat=2 -Werror=format -Werror=format-security -Wno-unused-parameter)

# The fuzzers need clang; every library is built with coverage feedback, so that the fuzzers learn
# from the code under test and not only from their harnesses.
set(KORV_FUZZ_ENABLED OFF)
if(KORV_FUZZ)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set(KORV_FUZZ_ENABLED ON)
        set(KORV_SANITIZE ON)
        add_compile_options(-fsanitize=fuzzer-no-link)
    else()
        message(WARNING "KORV_FUZZ needs clang; the fuzzers are not built")
    endif()
endif()

if(KORV_SANITIZE)
    set(KORV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${KORV_SANITIZER_FLAGS})
    add_link_options(${KORV_SANITIZER_FLAGS})
endif()

# The sample data root that data/ makes in the build tree; the tests, benchmarks and fuzzers read it.
set(KORV_GAMEDATA ${PROJECT_BINARY_DIR}/gamedata)

# korv_library(NAME DIR dir [DEPS targets...]): a static library of the .cpp files directly in dir.
# korv_library(NAME SOURCES files... [DEPS targets...]): a static library of those files only (a
# tool's code that its tests share). Include paths are relative to the source root:
# #include "core/Exception.h".
function(korv_library name)
    cmake_parse_arguments(ARG "" "DIR" "SOURCES;DEPS" ${ARGN})
    if(ARG_SOURCES)
        set(sources ${ARG_SOURCES})
        set(headers "")
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
        file(GLOB headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
    endif()
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${KORV_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# korv_tool(NAME SOURCES files... [DEPS targets...]): a command-line program.
function(korv_tool name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${KORV_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# korv_bench(NAME SOURCES files... DEPS targets... [GAMEDATA]): a benchmark program in bin/, linked
# with Google Benchmark. GAMEDATA: it reads the sample data root (KORV_GAMEDATA_DIR), which is built
# before it.
function(korv_bench name)
    cmake_parse_arguments(ARG "GAMEDATA" "" "SOURCES;DEPS" ${ARGN})
    find_package(benchmark REQUIRED)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    korv_tool(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} benchmark::benchmark)
    if(ARG_GAMEDATA)
        target_compile_definitions(${name} PRIVATE KORV_GAMEDATA_DIR="${KORV_GAMEDATA}")
        add_dependencies(${name} gamedata)
    endif()
endfunction()

# korv_fuzz_harness(TARGET): the definitions a fuzz harness is built with, as a fuzzer or as the
# replay test: where the build's sample data root is.
function(korv_fuzz_harness target)
    target_compile_definitions(${target} PRIVATE KORV_FUZZ_GAMEDATA="${KORV_GAMEDATA}")
endfunction()

# korv_tests(NAME DIR dir [DEPS targets...]): one GoogleTest program of the .cpp files in dir.
function(korv_tests name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${KORV_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE KORV_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               KORV_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "KORV_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# korv_fuzzer(NAME SOURCES files... DEPS targets... [GAMEDATA data targets...]): the libFuzzer
# program fuzz_NAME of tools/fuzz_NAME (built only with KORV_FUZZ and clang). The harness sources
# also go, without libFuzzer, into the test that replays the inputs kept in tools/fuzz_NAME.
# GAMEDATA names the data the harness reads from the build's gamedata (KORV_FUZZ_GAMEDATA).
function(korv_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;GAMEDATA" ${ARGN})
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set_property(GLOBAL APPEND PROPERTY KORV_FUZZ_SOURCES ${ARG_SOURCES})
    set_property(GLOBAL APPEND PROPERTY KORV_FUZZ_DEPS ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY KORV_FUZZ_GAMEDATA ${ARG_GAMEDATA})
    if(NOT KORV_FUZZ_ENABLED)
        return()
    endif()
    korv_tool(fuzz_${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    korv_fuzz_harness(fuzz_${name})
    if(ARG_GAMEDATA)
        add_dependencies(fuzz_${name} ${ARG_GAMEDATA})
    endif()
    if(NOT TARGET fuzzers)
        add_custom_target(fuzzers)
    endif()
    add_dependencies(fuzzers fuzz_${name})
endfunction()
