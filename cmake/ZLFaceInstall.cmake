# The install tree a host uses (cmake --install <build> --prefix <P>):
#   lib/libZLFace.so and every sibling library of siblings/ (linked or loaded by
#   name), each with the run path $ORIGIN; include/zlface/ the public headers;
#   lib/cmake/ZLFace/ the package (find_package(ZLFace) gives ZLFace::ZLFace);
#   lib/pkgconfig/zlface.pc.
include(CMakePackageConfigHelpers)

# Every shared library defined under a folder, its subfolders included.
function(zl_shared_targets dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    zl_shared_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

zl_shared_targets(${CMAKE_SOURCE_DIR}/siblings zlface_siblings)
target_include_directories(ZLFace INTERFACE $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>
                                            $<INSTALL_INTERFACE:include>)
install(TARGETS ZLFace EXPORT ZLFaceTargets LIBRARY DESTINATION lib)
install(TARGETS ${zlface_siblings} LIBRARY DESTINATION lib)
install(FILES ${zlface_public_headers} DESTINATION include/zlface)

install(EXPORT ZLFaceTargets NAMESPACE ZLFace:: DESTINATION lib/cmake/ZLFace)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/ZLFaceConfig.cmake.in
  ${CMAKE_BINARY_DIR}/ZLFaceConfig.cmake INSTALL_DESTINATION lib/cmake/ZLFace)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ZLFaceConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/ZLFaceConfig.cmake ${CMAKE_BINARY_DIR}/ZLFaceConfigVersion.cmake
  DESTINATION lib/cmake/ZLFace)

configure_file(${CMAKE_SOURCE_DIR}/cmake/zlface.pc.in ${CMAKE_BINARY_DIR}/zlface.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zlface.pc DESTINATION lib/pkgconfig)
