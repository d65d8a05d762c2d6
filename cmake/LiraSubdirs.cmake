# Adds every direct sub-folder of `parent` that holds a CMakeLists.txt (deeper folders are added
# by their parent), in name order,
# so a new subsystem or test folder needs no edit here.
function(lira_add_subdirs parent)
  set(base ${CMAKE_SOURCE_DIR}/${parent})
  if(NOT EXISTS ${base})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${base}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
