# What an install holds beside the library and its CMake package (marl/CMakeLists.txt): the
# programs (the coach, the report programs, the practice server), the pkg-config file, the README
# with the practice server's README and the examples beside it; and the Debian packages of that same install (cpack -G DEB in the build folder).
#
# Two install components: "runtime" (the programs and their documentation) and "development"
# (the library, headers, CMake and pkg-config files, the examples). A plain install holds both.
include(GNUInstallDirs)

install(TARGETS sample_coach match_report batch_report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT runtime)

# Installs the text file SOURCE (in the source tree) as DESTINATION under the documentation folder,
# with NOTE (a file, or nothing) before it and its paths made true after install: the programs are
# in the install's bin folder instead of build/bin.
function(marl_install_doc source destination note)
  file(READ ${PROJECT_SOURCE_DIR}/${source} text)
  string(REPLACE "build/bin/" "" text "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${source})
  set(head "")
  if(note)
    file(READ ${PROJECT_SOURCE_DIR}/${note} head)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${note})
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/doc/${destination} "${head}${text}")
  get_filename_component(folder ${destination} DIRECTORY)
  install(FILES ${PROJECT_BINARY_DIR}/doc/${destination} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${folder}
          COMPONENT runtime)
endfunction()

if(TARGET practice_server)
  install(TARGETS practice_server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  marl_install_doc(practice/README.md practice/README.md "")
endif()

file(RELATIVE_PATH MARL_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" MARL_PC_TO_PREFIX "${MARL_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/marl.pc.in ${PROJECT_BINARY_DIR}/marl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/marl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The README, with examples/ and practice/README.md installed beside it under the same names.
marl_install_doc(README.md README.md cmake/installed_readme_note.md)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT development)

# The Debian packages: marl (the programs, on zlib1g) and marl-dev (what a coach is built from, on
# zlib1g-dev and marl).
set(CPACK_PACKAGE_NAME marl)
set(CPACK_PACKAGE_VENDOR "The marl developers")
set(CPACK_PACKAGE_CONTACT "The marl developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Online coach framework for the 2D simulated soccer league, with a sample coach and a practice server")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "Online coach for the 2D simulated soccer league: the sample coach and the practice server")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME marl)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION games)
# dpkg-shlibdeps finds the programs' shared libraries: zlib1g and the C and C++ runtimes
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)

set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "Online coach framework for the 2D simulated soccer league: static library, headers, CMake and pkg-config files, examples")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME marl-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# a coach linked against the static library needs zlib's development files
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "zlib1g-dev")
include(CPack)
