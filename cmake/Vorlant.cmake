# vl_library(name dir... [EXCLUDE file...] [DEPS ...] [PRIVATE_DEPS ...])
# A shared library of every .cpp in the folders (not recursive) but the
# excluded file names. Empty folders give an interface library so that
# dependants still link.
function(vl_library name)
  cmake_parse_arguments(A "" "" "EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
  set(srcs "")
  foreach(dir ${A_UNPARSED_ARGUMENTS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    foreach(f ${s})
      get_filename_component(n ${f} NAME)
      if(NOT n IN_LIST A_EXCLUDE)
        list(APPEND srcs ${f})
      endif()
    endforeach()
  endforeach()
  if(srcs)
    add_library(${name} SHARED ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY VL_LIBRARIES ${name})
endfunction()

# The libraries a test folder, fuzz target or benchmark links: those named in
# a deps.cmake beside it (set(VL_DEPS ...)), else every project library.
function(vl_deps_of deps_file out)
  get_property(libs GLOBAL PROPERTY VL_LIBRARIES)
  if(EXISTS ${deps_file})
    set(VL_DEPS "")
    include(${deps_file})
    set(libs ${VL_DEPS})
  endif()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# Every folder below tests/ that holds .cpp files becomes one test program,
# named test_<path with underscores>; tests/support/ holds what the tests
# share and is no test program.
function(vl_add_test_dirs root)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${root}/*.cpp)
  set(dirs "")
  foreach(f ${all})
    get_filename_component(d ${f} DIRECTORY)
    file(RELATIVE_PATH rel ${root} ${d})
    if(rel MATCHES "^support(/|$)")
      continue()
    endif()
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    vl_deps_of(${d}/deps.cmake libs)
    file(RELATIVE_PATH rel ${root} ${d})
    string(REPLACE "/" "_" tname "test_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    add_executable(${tname} ${srcs})
    target_link_libraries(${tname} PRIVATE ${libs} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${tname} PRIVATE
      VL_TEST_DATA_DIR="${root}/data" VL_TEST_OUT_DIR="${CMAKE_BINARY_DIR}/test-output")
    gtest_discover_tests(${tname} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()

# vl_test_support(name dir... DEPS ...)
# A static library of every .cpp in the folders under tests/support/, for
# the test programs and benchmarks that name it in their deps.cmake. It is
# not one of the project libraries that a folder without deps.cmake links.
function(vl_test_support name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  set(srcs "")
  foreach(dir ${A_UNPARSED_ARGUMENTS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()
