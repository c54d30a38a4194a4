# Compiles the SVG files that src/ui/kit/symbol_icons.txt names, from the installed
# bootstrap-icons package, into quillmarsh_ui as :/symbols/<symbol name>.svg.
find_package(Qt6 REQUIRED COMPONENTS Svg)
set(QM_BOOTSTRAP_ICONS_DIR /usr/share/bootstrap-icons/svg CACHE PATH "Bootstrap Icons SVG folder")
set(QM_SYMBOL_TABLE ${CMAKE_CURRENT_SOURCE_DIR}/ui/kit/symbol_icons.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QM_SYMBOL_TABLE})
file(STRINGS ${QM_SYMBOL_TABLE} qm_symbol_lines REGEX "^[^#]")
set(qm_symbol_files)
foreach(line IN LISTS qm_symbol_lines)
    string(REGEX MATCH "^([^ \t]+)[ \t]+([^ \t]+)([ \t]+rotate=(-?[0-9]+))?" matched "${line}")
    if(NOT matched)
        continue()
    endif()
    set(symbol ${CMAKE_MATCH_1})
    set(rotation "${CMAKE_MATCH_4}")
    set(source ${QM_BOOTSTRAP_ICONS_DIR}/${CMAKE_MATCH_2}.svg)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "symbol ${symbol}: ${source} is missing (install bootstrap-icons)")
    endif()
    # A copy per symbol name, so that two names may share one file.
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/symbols/${symbol}.svg)
    if(rotation STREQUAL "")
        configure_file(${source} ${copy} COPYONLY)
    else()
        # The package draws some symbols in one direction only: the others turn it about
        # the centre of its 16 x 16 view box.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        file(READ ${source} svg)
        string(REGEX REPLACE "(<svg[^>]*>)" "\\1<g transform=\"rotate(${rotation} 8 8)\">" svg "${svg}")
        string(REPLACE "</svg>" "</g></svg>" svg "${svg}")
        file(CONFIGURE OUTPUT ${copy} CONTENT "${svg}" @ONLY)
    endif()
    list(APPEND qm_symbol_files ${copy})
endforeach()
qt_add_resources(quillmarsh_ui quillmarsh_symbols
    PREFIX /
    BASE ${CMAKE_CURRENT_BINARY_DIR}
    FILES ${qm_symbol_files})
target_link_libraries(quillmarsh_ui PUBLIC Qt6::Svg)
