# Helpers shared by the folders' CMakeLists.

# Adds a folder when it has a CMakeLists.txt, so folders can arrive one by one.
macro(zl_subdir dir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()

# zl_library(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static, position-independent target per folder; the folder is its include dir.
function(zl_library target)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# zl_test(<name> SOURCES ... LIBS ...): one GoogleTest binary per folder.
function(zl_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${A_SOURCES})
  target_link_libraries(test_${name} PRIVATE zl_testmain ${A_LIBS})
  # Sanitizer options and suppressions are compiled into the test main
  # (tests/common/SanitizerDefaults.cpp), so they hold under ctest and when run by hand.
  gtest_discover_tests(test_${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# Links <target> to each listed library that exists already (folders arrive one by one).
function(zl_link_existing target scope)
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()
