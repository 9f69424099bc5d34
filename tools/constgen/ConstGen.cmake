# mapserver_generate_constants(<target> TABLES <Name.tsv>...)
# Runs tools/constgen over the scripts' constant tables at build time. Each table yields
# <Name>Constants.h (for the native code) and <Name>Table.h (for the script module's init) in
# <build>/generated/<folder of the caller>/; never in the source tree. <target> is an INTERFACE
# library: whatever links it can include the headers and is built after them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(MAPSERVER_CONSTGEN ${CMAKE_CURRENT_LIST_DIR}/constgen.py)

function(mapserver_generate_constants target)
  cmake_parse_arguments(G "" "" "TABLES" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(out_root ${CMAKE_BINARY_DIR}/generated)
  set(out_dir ${out_root}/${rel})
  set(tables)
  set(outputs)
  foreach(t IN LISTS G_TABLES)
    get_filename_component(name ${t} NAME_WE)
    list(APPEND tables ${CMAKE_CURRENT_SOURCE_DIR}/${t})
    list(APPEND outputs ${out_dir}/${name}Constants.h ${out_dir}/${name}Table.h)
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${Python3_EXECUTABLE} ${MAPSERVER_CONSTGEN} --out ${out_dir} --include-prefix ${rel}/ ${tables}
    DEPENDS ${tables} ${MAPSERVER_CONSTGEN}
    COMMENT "Generating script constants from ${G_TABLES}"
    VERBATIM)
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} INTERFACE ${out_root})
endfunction()
