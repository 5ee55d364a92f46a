# Installation (cmake --install) and Debian packages (cpack): the game in component "game", the
# service in component "service". A -DPETRUN_BUILD_GAME=OFF build installs and packages the
# service alone.
include(GNUInstallDirs)
# cpack (and the packaging test) installs what is built; it does not walk every target first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(PETRUN_BIN_DIR ${CMAKE_INSTALL_FULL_BINDIR})
set(PETRUN_SYSCONF_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR})
set(PETRUN_DOC_DIR ${CMAKE_INSTALL_FULL_DOCDIR})
set(PETRUN_PACKAGE_FILES ${CMAKE_BINARY_DIR}/packaging)

if(PETRUN_BUILD_GAME)
  # The program finds its data in share/petrun beside its bin folder (common::resourceFolder).
  install(TARGETS petrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/petrun COMPONENT game)
  install(FILES ${CMAKE_SOURCE_DIR}/deploy/desktop/petrun.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/sprites/marlo_idle.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME petrun.svg COMPONENT game)
endif()

install(TARGETS petrun-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT service)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/levels DESTINATION ${CMAKE_INSTALL_DATADIR}/petrun-service
        COMPONENT service)
install(FILES ${CMAKE_SOURCE_DIR}/resources/Data/ShopData.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/petrun-service/Data COMPONENT service)
configure_file(${CMAKE_SOURCE_DIR}/deploy/systemd/petrun-service.service.in
               ${PETRUN_PACKAGE_FILES}/petrun-service.service @ONLY)
install(FILES ${PETRUN_PACKAGE_FILES}/petrun-service.service DESTINATION lib/systemd/system COMPONENT service)
install(FILES ${CMAKE_SOURCE_DIR}/deploy/systemd/petrun-service.sysusers
        DESTINATION lib/sysusers.d RENAME petrun-service.conf COMPONENT service)
install(FILES ${CMAKE_SOURCE_DIR}/deploy/systemd/petrun-service.env ${CMAKE_SOURCE_DIR}/deploy/systemd/service.json
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/petrun COMPONENT service)
install(FILES ${CMAKE_SOURCE_DIR}/docs/service.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT service)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/deploy/haproxy ${CMAKE_SOURCE_DIR}/deploy/prometheus
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT service)

# The service package's maintainer scripts and the settings dpkg keeps when an operator edits them.
configure_file(${CMAKE_SOURCE_DIR}/deploy/debian/service-postinst ${PETRUN_PACKAGE_FILES}/service/postinst COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/deploy/debian/service-prerm ${PETRUN_PACKAGE_FILES}/service/prerm COPYONLY)
file(WRITE ${PETRUN_PACKAGE_FILES}/service/conffiles
     "${CMAKE_INSTALL_FULL_SYSCONFDIR}/petrun/petrun-service.env\n${CMAKE_INSTALL_FULL_SYSCONFDIR}/petrun/service.json\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Pet Run")
set(CPACK_PACKAGE_CONTACT "Pet Run developers <dev@petrun.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME petrun)
set(CPACK_COMPONENT_GAME_DESCRIPTION "Pet Run, an endless runner with two pet heroes")
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-comfortaa")
set(CPACK_DEBIAN_SERVICE_PACKAGE_NAME petrun-service)
set(CPACK_DEBIAN_SERVICE_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVICE_DESCRIPTION "The Pet Run game service: sign-in, profiles, shop and leaderboard over HTTPS")
set(CPACK_DEBIAN_SERVICE_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVICE_PACKAGE_CONTROL_EXTRA
    "${PETRUN_PACKAGE_FILES}/service/postinst;${PETRUN_PACKAGE_FILES}/service/prerm;${PETRUN_PACKAGE_FILES}/service/conffiles")
if(PETRUN_BUILD_GAME)
  set(CPACK_COMPONENTS_ALL game service)
else()
  set(CPACK_COMPONENTS_ALL service)
endif()
include(CPack)
