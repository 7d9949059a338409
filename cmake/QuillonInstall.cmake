# What `cmake --install` puts where (GNUInstallDirs), and the .deb that CPack makes of it.
include(GNUInstallDirs)

set(QUILLON_DESKTOP_PREFIX com.brevanta)
set(QUILLON_ICON_NAME ${QUILLON_DESKTOP_PREFIX}.Quillon)

install(TARGETS ${QUILLON_PROGRAM_uni} ${QUILLON_PROGRAM_ansi} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window programs, where the programs look for them (cmake/Quillon.cmake).
install(TARGETS ${QUILLON_WINDOW_PROGRAM_uni} ${QUILLON_WINDOW_PROGRAM_ansi}
  RUNTIME DESTINATION ${QUILLON_WINDOW_DIR})

foreach(v IN LISTS QUILLON_VARIANTS)
  set(QUILLON_PROGRAM ${QUILLON_PROGRAM_${v}})
  set(QUILLON_WINDOW_PROGRAM ${QUILLON_WINDOW_PROGRAM_${v}})
  set(QUILLON_DISPLAY_NAME "${QUILLON_PRODUCT_NAME_${v}}")
  set(QUILLON_PROJECT_EXT ${QUILLON_PROJECT_EXT_${v}})
  if(v STREQUAL "uni")
    set(QUILLON_OTHER_PROGRAM ${QUILLON_PROGRAM_ansi})
    set(QUILLON_TEXT_KIND
      "Texts are 16-bit: a file is read by its byte-order mark (UTF-16 or UTF-8); a file\nwithout one is read as UTF-8 when it is valid UTF-8, else in the code page (the\nlocale's character set unless the settings or \\fB\\-CODEPAGE\\fR choose another).")
    set(QUILLON_REGEX_NOTE "It is always a regular expression (Perl syntax, PCRE2).")
    set(QUILLON_CODEPAGE_NOTE
      "QuillonUni uses it for files without a byte-order mark that are not valid UTF-8.")
  else()
    set(QUILLON_OTHER_PROGRAM ${QUILLON_PROGRAM_uni})
    set(QUILLON_TEXT_KIND
      "Texts are 8-bit: the bytes of a file as they stand, in the code page (the locale's\ncharacter set unless the settings or \\fB\\-CODEPAGE\\fR choose another).")
    set(QUILLON_REGEX_NOTE "It is plain text unless \\fB\\-REGEX\\fR is given.")
    set(QUILLON_CODEPAGE_NOTE
      "QuillonAnsi reads the bytes as they stand; the code page decides what they mean.")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/data/quillon.1.in
    ${PROJECT_BINARY_DIR}/data/${QUILLON_PROGRAM}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/data/${QUILLON_PROGRAM}.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${QUILLON_DESKTOP_PREFIX}.${QUILLON_PROGRAM}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/data/${QUILLON_ICON_NAME}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/${QUILLON_DESKTOP_PREFIX}.Quillon.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The .deb: its library dependencies come from what the programs and the window programs
# link (dpkg-shlibdeps);
# the converters are programs, named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR Brevanta)
set(CPACK_PACKAGE_CONTACT "Brevanta <quillon@brevanta.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search many files for many texts at once, and replace them")
set(CPACK_PACKAGE_DESCRIPTION
  "Two programs from one source: QuillonUni (16-bit texts, .uqvf projects) and\nQuillonAnsi (8-bit texts, .qvf projects). Both search many files for one or many\nsearch texts, list and show every match, and write changed copies with the texts\nreplaced. PDF files are read through pdftotext, office documents through LibreOffice.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icon is an SVG: Qt draws it through the SVG plugins, which nothing links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "poppler-utils, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-writer-nogui | libreoffice-writer, libreoffice-calc-nogui | libreoffice-calc")
set(CPACK_STRIP_FILES ON)
include(CPack)
