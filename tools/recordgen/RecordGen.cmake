# mapserver_generate_records(<target> TABLES <table.tsv>...)
# Runs tools/recordgen over the tables at build time and adds the generated sources to <target>.
# The generated files go to <build>/generated/<folder of the caller>/, never into the source tree;
# their names come from the generator itself, so a table that adds views or a dispatcher needs no
# change here.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(MAPSERVER_RECORDGEN ${CMAKE_CURRENT_LIST_DIR}/recordgen.py)

function(mapserver_generate_records target)
  cmake_parse_arguments(G "" "" "TABLES" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(out_root ${CMAKE_BINARY_DIR}/generated)
  set(out_dir ${out_root}/${rel})
  set(tables)
  foreach(t IN LISTS G_TABLES)
    list(APPEND tables ${CMAKE_CURRENT_SOURCE_DIR}/${t})
  endforeach()
  set(args --out ${out_dir} --include-prefix ${rel}/ ${tables})
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${MAPSERVER_RECORDGEN} --list-outputs ${args}
    OUTPUT_VARIABLE outputs OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "recordgen: ${err}")
  endif()
  # A table that gains or loses a family of files needs a new list of outputs.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tables} ${MAPSERVER_RECORDGEN})
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${Python3_EXECUTABLE} ${MAPSERVER_RECORDGEN} ${args}
    DEPENDS ${tables} ${MAPSERVER_RECORDGEN}
    COMMENT "Generating records from ${G_TABLES}"
    VERBATIM)
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PUBLIC ${out_root})
endfunction()
