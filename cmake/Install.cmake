# find_package(qevplan) for other C++ projects: the platform libraries and their headers.
include(CMakePackageConfigHelpers)
install(EXPORT qevplanTargets NAMESPACE qevplan:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qevplan)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qevplanConfig.cmake.in
  ${PROJECT_BINARY_DIR}/qevplanConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qevplan)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qevplanConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/qevplanConfig.cmake ${PROJECT_BINARY_DIR}/qevplanConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qevplan)
