# What `cmake --install` puts under the prefix. The program looks for its resources at
# ../share/umbrascope from its own folder, so the two folders are fixed here rather than taken
# from GNUInstallDirs, where either could be moved on its own.
# The release date and the AppStream releases come from the changelog.
include(cmake/Changelog.cmake)
umbrascope_changelog_releases("${CMAKE_SOURCE_DIR}/docs/CHANGELOG.md" "${PROJECT_VERSION}"
  UMBRASCOPE_RELEASE_DATE UMBRASCOPE_RELEASES)

set(packaging "${CMAKE_SOURCE_DIR}/packaging")
set(generated "${CMAKE_BINARY_DIR}/packaging")
set(app_id org.umbrascope.Umbrascope)

configure_file("${packaging}/${app_id}.metainfo.xml.in" "${generated}/${app_id}.metainfo.xml"
  @ONLY)
configure_file("${packaging}/umbrascope.1.in" "${generated}/umbrascope.1.in" @ONLY)
# The page's options and keys come from the program's own tables, and --lang's values from
# the locale folders; building the program writes it. The list of the folders' texts is a file
# rewritten only when it changes, so that a language removed writes the page again too.
file(GLOB locale_dictionaries CONFIGURE_DEPENDS
  "${UMBRASCOPE_RESOURCE_DIR}/locales/*/InfoPlist.json")
file(CONFIGURE OUTPUT "${generated}/languages.txt" CONTENT "${locale_dictionaries}")
add_custom_command(OUTPUT "${generated}/umbrascope.1"
  COMMAND umbrascope-manual "${generated}/umbrascope.1.in" "${UMBRASCOPE_RESOURCE_DIR}"
    "${generated}/umbrascope.1"
  DEPENDS umbrascope-manual "${generated}/umbrascope.1.in" "${generated}/languages.txt"
  COMMENT "Writing the manual page")
add_custom_target(umbrascope_manual ALL DEPENDS "${generated}/umbrascope.1")
add_dependencies(umbrascope umbrascope_manual)

install(TARGETS umbrascope RUNTIME DESTINATION bin)
install(DIRECTORY "${UMBRASCOPE_RESOURCE_DIR}/" DESTINATION share/umbrascope)
install(FILES "${UMBRASCOPE_BUILD_RESOURCE_DIR}/Info.json" DESTINATION share/umbrascope)

install(FILES "${packaging}/${app_id}.desktop" DESTINATION share/applications)
install(FILES "${generated}/${app_id}.metainfo.xml" DESTINATION share/metainfo)
install(FILES "${packaging}/icons/${app_id}.svg" DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES "${packaging}/icons/${size}x${size}/${app_id}.png"
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES "${generated}/umbrascope.1" DESTINATION share/man/man1)
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" DESTINATION share/doc/umbrascope RENAME copyright)

# Installing and packaging need the program alone, which scripts/package builds first; without
# this, CPack would build every test program before packaging.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
