# SPDX-License-Identifier: AGPL-3.0-or-later
# `cpack` in the build directory makes a Debian package of the installed layout. Its
# run-time dependencies come from the executables themselves (dpkg-shlibdeps), so no
# -dev package is needed where it is installed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumarek)
set(CPACK_PACKAGE_VENDOR Korvath)
set(CPACK_PACKAGE_CONTACT "Korvath <support@korvath.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Nummeriert PDF-Dateien als Anhänge (Anhang 1, Anlage K 2, …)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(licence_line
    "Licence: AGPL-3.0-or-later. It links Qt (LGPL-3), MuPDF (AGPL-3), nlohmann/json (MIT), \
ICU (Unicode licence) and libcurl (curl licence).")
set(CPACK_STRIP_FILES ON)

set(CPACK_PACKAGE_DESCRIPTION
    "Lumarek numbers a folder of PDF files as a set of attachments for court filings, \
tenders and reports: every page of the n-th file receives its attachment label, \
optionally with running page numbers, in a numbered copy; the copies can also be merged \
into one file. It brings a desktop application and the command-line tool lumarek-batch.\n\
${licence_line}")

# Debian's place for the licence and the third-party notices.
install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/copyright" "${PROJECT_SOURCE_DIR}/LICENSE"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumarek)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    "${CMAKE_BINARY_DIR}/engine")
# Loaded at run time, so dpkg-shlibdeps cannot see them: the trust store HTTPS checks
# against, Qt's German texts for its own buttons, text recognition's German and orientation
# models, and a font for the window where the desktop brings none.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "ca-certificates, qt6-translations-l10n, tesseract-ocr-deu, tesseract-ocr-osd")
# Office documents are converted by LibreOffice where it is installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, libreoffice-writer-nogui")

include(CPack)
