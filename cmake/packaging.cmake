# What an install holds beside the library and its CMake package (marl/CMakeLists.txt): the
# programs (the coach, the report programs, the practice server), the pkg-config file and the
# README; and the Debian package of that same install
# (cpack -G DEB in the build folder).
include(GNUInstallDirs)

install(TARGETS sample_coach match_report batch_report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET practice_server)
  install(TARGETS practice_server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

file(RELATIVE_PATH MARL_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" MARL_PC_TO_PREFIX "${MARL_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/marl.pc.in ${PROJECT_BINARY_DIR}/marl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/marl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: one package of the whole install, for building coaches (static library,
# headers, CMake and pkg-config files) and running them (the two programs).
set(CPACK_PACKAGE_NAME marl)
set(CPACK_PACKAGE_VENDOR "The marl developers")
set(CPACK_PACKAGE_CONTACT "The marl developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Online coach framework for the 2D simulated soccer league, with a sample coach and a practice server")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The programs' shared libraries (zlib among them) are found by dpkg-shlibdeps; a coach linked
# against the static library needs zlib's development files as well.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "zlib1g-dev")
include(CPack)
