# What `cmake --install` puts where, and the Debian package CPack makes of it
# (scripts/build-package.sh). Paths are those of the package:
#   /usr/lib/vantreo/vantreo               the program; /usr/bin/vantreo links to it
#   /usr/sbin/vantreo-site                 makes and lists installations
#   /lib/systemd/system/vantreo@.service   one installation per instance
#   /usr/share/man/man1/vantreo.1.gz, man8/vantreo-site.8.gz
#   /usr/share/doc/vantreo/                README.md, copyright (the licence), changelog.gz
# Installations themselves live under /srv/vantreo, which the package never
# touches: removing it keeps every installation folder.

set(VANTREO_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)
file(MAKE_DIRECTORY ${VANTREO_PACKAGE_FILES})

include(${CMAKE_CURRENT_LIST_DIR}/VantreoVersion.cmake)
vantreo_describe_version(${PROJECT_VERSION} ${CMAKE_SOURCE_DIR} VANTREO_PACKAGE_VERSION)

install(TARGETS vantreo RUNTIME DESTINATION lib/vantreo)
file(CREATE_LINK ../lib/vantreo/vantreo ${VANTREO_PACKAGE_FILES}/vantreo SYMBOLIC)
install(FILES ${VANTREO_PACKAGE_FILES}/vantreo DESTINATION bin)
install(PROGRAMS packaging/vantreo-site DESTINATION sbin)
# Debian 12 keeps units under /lib (the merged /usr is not complete there).
install(FILES packaging/vantreo@.service DESTINATION /lib/systemd/system)

# Manual pages and the changelog, compressed the way Debian wants them: no
# name or time stamp inside, so the package is the same every time.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
execute_process(COMMAND git log -1 --format=%cD WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                OUTPUT_VARIABLE VANTREO_COMMIT_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT VANTREO_COMMIT_DATE)
  set(VANTREO_COMMIT_DATE "Thu, 01 Jan 1970 00:00:00 +0000")
endif()
set(VANTREO_MAINTAINER "Vantreo developers <developers@vantreo.example.org>")
file(WRITE ${VANTREO_PACKAGE_FILES}/changelog
"vantreo (${VANTREO_PACKAGE_VERSION}) unstable; urgency=medium

  * Built from the project's sources; see README.md for what changed.

 -- ${VANTREO_MAINTAINER}  ${VANTREO_COMMIT_DATE}
")
foreach(page packaging/vantreo.1 packaging/vantreo-site.8 ${VANTREO_PACKAGE_FILES}/changelog)
  get_filename_component(page_name ${page} NAME)
  get_filename_component(page_path ${page} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  execute_process(COMMAND ${GZIP_EXECUTABLE} -9nc ${page_path}
                  OUTPUT_FILE ${VANTREO_PACKAGE_FILES}/${page_name}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/vantreo.1 packaging/vantreo-site.8)
install(FILES ${VANTREO_PACKAGE_FILES}/vantreo.1.gz DESTINATION share/man/man1)
install(FILES ${VANTREO_PACKAGE_FILES}/vantreo-site.8.gz DESTINATION share/man/man8)
install(FILES README.md packaging/debian/copyright ${VANTREO_PACKAGE_FILES}/changelog.gz
        DESTINATION share/doc/vantreo)

# Beyond the libraries it links (dpkg-shlibdeps finds those), the program
# loads the embedded Firebird engine for a database named by a plain path.
# The package that ships the engine here is the one the package needs.
set(VANTREO_LOADED_FILES "")
get_filename_component(fbclient_dir ${FBCLIENT_LIBRARY} DIRECTORY)
find_file(FIREBIRD_ENGINE_PLUGIN libEngine12.so PATHS ${fbclient_dir}/firebird/3.0/plugins NO_DEFAULT_PATH)
if(FIREBIRD_ENGINE_PLUGIN)
  list(APPEND VANTREO_LOADED_FILES ${FIREBIRD_ENGINE_PLUGIN})
endif()
set(VANTREO_LOADED_PACKAGES "")
foreach(loaded ${VANTREO_LOADED_FILES})
  execute_process(COMMAND dpkg-query -S ${loaded} OUTPUT_VARIABLE owner
                  RESULT_VARIABLE owner_status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(owner_status EQUAL 0 AND owner MATCHES "^([a-z0-9.+-]+)(:[a-z0-9]+)?: ")
    list(APPEND VANTREO_LOADED_PACKAGES ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES VANTREO_LOADED_PACKAGES)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantreo)
set(CPACK_PACKAGE_VERSION ${VANTREO_PACKAGE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${VANTREO_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# adduser makes the service user in postinst.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser")
foreach(package ${VANTREO_LOADED_PACKAGES})
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${package}")
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/debian/postinst ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scheduled data exchange beside retail Firebird databases")
# CPack puts the summary first and indents these lines itself; an empty line
# becomes the paragraph mark " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Vantreo runs up to 99 scheduled tasks per installation beside the Firebird
databases of a retail chain: it exports chosen tables into packed data
files, moves files between folders and FTP servers, and imports what other
installations sent. One settings file configures an installation and daily
log files record it.

This package holds the program, the systemd unit template vantreo@.service
that runs one installation per instance, and vantreo-site, which makes the
installation folders under /srv/vantreo.")
include(CPack)
