# Install layout and the Debian package. Installed, the programs live in bin/ and read
# their settings and Resources from share/kaloa-beach/ (engine/platform/InstallLayout.h).
include(GNUInstallDirs)
set(KALOA_APP_DIR kaloa-beach)
set(KALOA_APP_ID com.kaloabeach.KaloaBeach)
set(KALOA_HOMEPAGE_URL "https://kaloa-beach.example" CACHE STRING "Homepage of the game; the metainfo's screenshots are under <url>/screenshots/")
set(KALOA_ICON_SIZES 16 24 32 48 64 128 256 512)
set(KALOA_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/${KALOA_APP_DIR})
# Installing copies what was built; it never starts a build of its own.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(PACKAGING_SRC ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PACKAGING_SRC}/kaloa-beach-launcher.in ${PACKAGING_OUT}/kaloa-beach-launcher @ONLY)
configure_file(${PACKAGING_SRC}/${KALOA_APP_ID}.metainfo.xml.in ${PACKAGING_OUT}/${KALOA_APP_ID}.metainfo.xml @ONLY)

install(TARGETS kaloa-beach RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kaloa-server)
  install(TARGETS kaloa-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(PROGRAMS ${PACKAGING_OUT}/kaloa-beach-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/kaloa.conf DESTINATION ${KALOA_SHARE_DIR})
install(DIRECTORY ${KALOA_RESOURCES_DIR}/ DESTINATION ${KALOA_SHARE_DIR}/Resources
        PATTERN ".stamps" EXCLUDE PATTERN ".tmp" EXCLUDE)
install(FILES ${PACKAGING_SRC}/${KALOA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGING_OUT}/${KALOA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${KALOA_ICON_SIZES})
  install(FILES ${KALOA_RESOURCES_DIR}/desktop/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${KALOA_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kaloa-beach)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kaloa Beach developers <maintainers@kaloa-beach.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "escape-room game on a beach resort")
set(CPACK_PACKAGE_DESCRIPTION "Escape from a beach resort: look around, open close-ups, collect and combine items,\ncrack the locks. With hints, answers and a bonus mode of landscape movies.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KALOA_HOMEPAGE_URL})
# Dependencies are read off the programs' shared libraries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when a movie first plays (engine/platform/FFmpegOnDemand.cpp): invisible to dpkg-shlibdeps.
string(REGEX MATCH "^[0-9]+" avcodec_major "${FFMPEG_ON_DEMAND_libavcodec_VERSION}")
string(REGEX MATCH "^[0-9]+" avformat_major "${FFMPEG_ON_DEMAND_libavformat_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libavcodec${avcodec_major}, libavformat${avformat_major}")
# The movies and pictures are compressed already; gzip packs them in seconds.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
