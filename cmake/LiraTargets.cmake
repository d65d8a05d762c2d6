# lira_library(NAME [DEPS ...]): a static library from every .cpp in the calling folder.
function(lira_library name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # Headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/src>)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/src>)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  lira_warnings(${name})
endfunction()

# lira_gtest(NAME SOURCES ... [LIBS ...] [LABELS ...] [SERIAL]): a GoogleTest program whose cases
# CTest runs one by one; with SERIAL never alongside other tests.
function(lira_gtest name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
  set(serial)
  if(T_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  lira_warnings(${name})
  gtest_discover_tests(${name} PROPERTIES ${serial} DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests flattens property values, so a list of labels would turn into extra
  # property names; set them from a file CTest reads after the discovered tests instead.
  if(T_LABELS)
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels_file}
         "if(${name}_TESTS)\n"
         "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS [==[${T_LABELS}]==])\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()

# lira_benchmark(NAME SOURCES ... [LIBS ...]): a Google Benchmark program.
function(lira_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main)
  lira_warnings(${name})
endfunction()

# lira_collect_links(TARGET OUT): every library TARGET links, directly or through others.
function(lira_collect_links target out)
  set(seen ${${out}})
  get_target_property(type ${target} TYPE)
  set(props INTERFACE_LINK_LIBRARIES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND props LINK_LIBRARIES)
  endif()
  foreach(prop IN LISTS props)
    get_target_property(links ${target} ${prop})
    foreach(link IN LISTS links)
      # Names another folder put on the list carry a "::@(id)" marker; LINK_ONLY wraps some.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      string(REGEX REPLACE "^::@\\(.*\\)$" "" link "${link}")
      string(REGEX REPLACE "::@\\(.*\\)$" "" link "${link}")
      if(link AND NOT link IN_LIST seen)
        list(APPEND seen ${link})
        # Imported targets of another folder are not visible here: their names still count.
        if(TARGET ${link})
          lira_collect_links(${link} seen)
        endif()
      endif()
    endforeach()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# lira_forbid_links(TARGET FORBIDDEN...): fails the configuration when TARGET links any of
# FORBIDDEN, so a library meant to stay free of the toolkit cannot pick it up by accident.
function(lira_forbid_links target)
  set(links)
  lira_collect_links(${target} links)
  foreach(forbidden IN LISTS ARGN)
    if(forbidden IN_LIST links)
      message(FATAL_ERROR "${target} must not link ${forbidden} (it links: ${links})")
    endif()
  endforeach()
endfunction()
