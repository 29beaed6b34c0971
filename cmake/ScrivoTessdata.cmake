# SPDX-License-Identifier: GPL-3.0-or-later
# Trained data shipped beside the executable: the English model (the full one,
# so that all four engine modes start), the orientation-and-script data that
# the layout-detecting page modes need, and the glyph-less font "pdf.ttf" that
# the engine's PDF renderer lays the invisible text of a searchable PDF in
# (from Debian's libtesseract5). None is a build product of ours, so all are
# laid out into dist/tesseract/tessdata and installed from there.
set(SCRIVO_SYSTEM_TESSDATA_DIR /usr/share/tesseract-ocr/5/tessdata)
set(SCRIVO_ENGLISH_MODEL ${SCRIVO_TESSDATA_DIST_DIR}/English.traineddata)
set(SCRIVO_OSD_MODEL ${SCRIVO_TESSDATA_DIST_DIR}/osd.traineddata)
set(SCRIVO_PDF_FONT ${SCRIVO_TESSDATA_DIST_DIR}/pdf.ttf)

add_custom_command(OUTPUT ${SCRIVO_ENGLISH_MODEL}
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fetch-english-model.sh
            ${SCRIVO_ENGLISH_MODEL} ${SCRIVO_SYSTEM_TESSDATA_DIR}/eng.traineddata
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/fetch-english-model.sh
    COMMENT "Laying out the English model in dist/tesseract/tessdata"
    VERBATIM)
add_custom_command(OUTPUT ${SCRIVO_OSD_MODEL}
    COMMAND ${CMAKE_COMMAND} -E copy ${SCRIVO_SYSTEM_TESSDATA_DIR}/osd.traineddata
            ${SCRIVO_OSD_MODEL}
    DEPENDS ${SCRIVO_SYSTEM_TESSDATA_DIR}/osd.traineddata
    COMMENT "Laying out the orientation-and-script data in dist/tesseract/tessdata"
    VERBATIM)
add_custom_command(OUTPUT ${SCRIVO_PDF_FONT}
    COMMAND ${CMAKE_COMMAND} -E copy ${SCRIVO_SYSTEM_TESSDATA_DIR}/pdf.ttf ${SCRIVO_PDF_FONT}
    DEPENDS ${SCRIVO_SYSTEM_TESSDATA_DIR}/pdf.ttf
    COMMENT "Laying out the searchable PDF's text font in dist/tesseract/tessdata"
    VERBATIM)
add_custom_target(scrivo_tessdata
    DEPENDS ${SCRIVO_ENGLISH_MODEL} ${SCRIVO_OSD_MODEL} ${SCRIVO_PDF_FONT})
add_dependencies(scrivo_dist_content scrivo_tessdata)

install(FILES ${SCRIVO_ENGLISH_MODEL} ${SCRIVO_OSD_MODEL} ${SCRIVO_PDF_FONT}
        DESTINATION ${SCRIVO_INSTALL_APPDIR}/tesseract/tessdata)
