# One source, two programs: every library and test exists once per variant.
#   uni  - 16-bit texts (QUILLON_WIDE=1), PCRE2 16-bit
#   ansi - 8-bit texts, PCRE2 8-bit
set(QUILLON_VARIANTS uni ansi)

# What each build is called: its program (the executable), its product name and its
# project files' extension. The programs' own code takes them from engine/BuildNames.h;
# the tests get these as QUILLON_BUILD_* and check that both agree.
set(QUILLON_PROGRAM_uni QuillonUni)
set(QUILLON_PROGRAM_ansi QuillonAnsi)
set(QUILLON_PRODUCT_NAME_uni "Unicode Quillon Lite")
set(QUILLON_PRODUCT_NAME_ansi "Quillon Lite")
set(QUILLON_PROJECT_EXT_uni .uqvf)
set(QUILLON_PROJECT_EXT_ansi .qvf)
# The window program of each build: the full program with its windows. The program a user
# runs links Qt Core only and starts this one when a window is to be shown.
set(QUILLON_WINDOW_PROGRAM_uni QuillonUni-window)
set(QUILLON_WINDOW_PROGRAM_ansi QuillonAnsi-window)

# Where the window programs live: a fixed folder relative to the programs' own, the same in
# the build tree (build/bin -> build/libexec/quillon) as in the installed one
# (bin -> libexec/quillon), so that the program finds its window program from its own
# location wherever the tree was installed.
include(GNUInstallDirs)
set(QUILLON_WINDOW_DIR ${CMAKE_INSTALL_LIBEXECDIR}/quillon)
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${QUILLON_WINDOW_DIR}")
  set(quillon_bin_dir ${CMAKE_INSTALL_FULL_BINDIR})
  set(quillon_window_dir ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quillon)
else()
  set(quillon_bin_dir /prefix/${CMAKE_INSTALL_BINDIR})
  set(quillon_window_dir /prefix/${QUILLON_WINDOW_DIR})
endif()
file(RELATIVE_PATH QUILLON_WINDOW_DIR_FROM_BIN ${quillon_bin_dir} ${quillon_window_dir})
file(RELATIVE_PATH QUILLON_BIN_FROM_WINDOW_DIR ${quillon_window_dir} ${quillon_bin_dir})
cmake_path(SET QUILLON_WINDOW_BUILD_DIR NORMALIZE
  "${CMAKE_BINARY_DIR}/bin/${QUILLON_WINDOW_DIR_FROM_BIN}")
cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${QUILLON_WINDOW_BUILD_DIR}" NORMALIZE quillon_inside)
if(NOT quillon_inside OR QUILLON_WINDOW_DIR_FROM_BIN STREQUAL "")
  message(FATAL_ERROR "The window programs' folder (${quillon_window_dir}) must be another "
    "folder near the programs' (${quillon_bin_dir}): the build tree copies that layout.")
endif()

set(QUILLON_WARNINGS -Wall -Wextra)

# Applies the per-variant settings to a target.
function(quillon_variant_setup target variant)
  target_compile_options(${target} PRIVATE ${QUILLON_WARNINGS})
  if(variant STREQUAL "uni")
    target_compile_definitions(${target} PUBLIC QUILLON_WIDE=1)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# quillon_add_library(<base> SOURCES ... [LAYERS <base>...] [LIBS <target>...])
# Makes quillon_<base>_uni and quillon_<base>_ansi. LAYERS are other quillon
# libraries (by base name), linked in the same variant.
function(quillon_add_library base)
  cmake_parse_arguments(A "" "" "SOURCES;LAYERS;LIBS" ${ARGN})
  foreach(v IN LISTS QUILLON_VARIANTS)
    set(t quillon_${base}_${v})
    add_library(${t} STATIC ${A_SOURCES})
    quillon_variant_setup(${t} ${v})
    foreach(l IN LISTS A_LAYERS)
      target_link_libraries(${t} PUBLIC quillon_${l}_${v})
    endforeach()
    target_link_libraries(${t} PUBLIC ${A_LIBS})
  endforeach()
endfunction()

# quillon_add_test(<name> GTEST|QTEST SOURCES ... LAYERS ... LIBS ...): one test binary per
# variant in build/tests, registered as <name>.<variant>. Qt Test binaries run offscreen.
function(quillon_add_test name kind)
  cmake_parse_arguments(A "" "" "SOURCES;LAYERS;LIBS" ${ARGN})
  set(env "QUILLON_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QUILLON_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(kind STREQUAL "QTEST")
    set(framework Qt6::Test Qt6::Widgets)
    set(args -silent)
    set(labels gui)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  else()
    set(framework GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
    set(args --gtest_brief=1)
    set(labels "")
  endif()
  foreach(v IN LISTS QUILLON_VARIANTS)
    set(t ${name}_${v})
    add_executable(${t} ${A_SOURCES})
    quillon_variant_setup(${t} ${v})
    foreach(l IN LISTS A_LAYERS)
      target_link_libraries(${t} PRIVATE quillon_${l}_${v})
    endforeach()
    target_link_libraries(${t} PRIVATE ${A_LIBS} ${framework})
    set_target_properties(${t} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_property(GLOBAL APPEND PROPERTY QUILLON_TEST_TARGETS ${t})
    add_test(NAME ${name}.${v} COMMAND ${t} ${args})
    set(names "QUILLON_BUILD_PROGRAM=${QUILLON_PROGRAM_${v}}"
      "QUILLON_BUILD_PRODUCT_NAME=${QUILLON_PRODUCT_NAME_${v}}"
      "QUILLON_BUILD_PROJECT_EXT=${QUILLON_PROJECT_EXT_${v}}")
    set_tests_properties(${name}.${v} PROPERTIES LABELS "${v};${labels}" TIMEOUT 600
      ENVIRONMENT "${env};${names}")
  endforeach()
endfunction()

# Registers every tests/<layer>/test_*.cpp as one test binary per variant.
# GoogleTest for files named test_*.cpp, Qt Test for files named qtest_*.cpp.
function(quillon_register_tests_in_dir)
  cmake_parse_arguments(A "" "" "LAYERS;LIBS" ${ARGN})
  file(GLOB gtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB qtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qtest_*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(f IN LISTS gtests)
    get_filename_component(n ${f} NAME_WE)
    quillon_add_test(${layer}_${n} GTEST SOURCES ${f} ${support} LAYERS ${A_LAYERS} LIBS ${A_LIBS})
  endforeach()
  foreach(f IN LISTS qtests)
    get_filename_component(n ${f} NAME_WE)
    quillon_add_test(${layer}_${n} QTEST SOURCES ${f} ${support} LAYERS ${A_LAYERS} LIBS ${A_LIBS})
  endforeach()
endfunction()

# Collects the sources of a layer directory (and its sub-directories).
macro(quillon_layer_sources var)
  file(GLOB_RECURSE ${var} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
endmacro()

# quillon_add_layer(<base> [LAYERS ...] [LIBS ...]): the library of the layer in the
# current directory, from every source below it (sub-folders that are layers of their
# own are listed in EXCLUDE_DIRS). A layer without sources yet is an interface library.
function(quillon_add_layer base)
  cmake_parse_arguments(A "" "" "LAYERS;LIBS;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(d IN LISTS A_EXCLUDE_DIRS)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${d}/")
    list(FILTER hdrs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${d}/")
  endforeach()
  foreach(v IN LISTS QUILLON_VARIANTS)
    set(t quillon_${base}_${v})
    if(srcs)
      add_library(${t} STATIC ${srcs} ${hdrs})
      quillon_variant_setup(${t} ${v})
      set(scope PUBLIC)
    else()
      add_library(${t} INTERFACE)
      target_include_directories(${t} INTERFACE ${PROJECT_SOURCE_DIR})
      if(v STREQUAL "uni")
        target_compile_definitions(${t} INTERFACE QUILLON_WIDE=1)
      endif()
      set(scope INTERFACE)
    endif()
    foreach(l IN LISTS A_LAYERS)
      target_link_libraries(${t} ${scope} quillon_${l}_${v})
    endforeach()
    target_link_libraries(${t} ${scope} ${A_LIBS})
  endforeach()
endfunction()
