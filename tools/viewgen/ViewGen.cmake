# mapserver_generate_view_methods(<target> TABLES <Name.methods.tsv>...)
# Runs tools/viewgen over the script views' method tables at build time. Each table yields
# <Name>_methods.h/.cpp (added to <target>), <Class>_methods.i per class and <Name>_methods.py in
# <build>/generated/<folder of the table>/. The .i outputs are collected in the global property
# MAPSERVER_VIEW_METHOD_INTERFACES, on which every script module's SWIG run depends; the .py outputs
# in MAPSERVER_VIEW_METHOD_ROWS for the binding tests.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(MAPSERVER_VIEWGEN ${CMAKE_CURRENT_LIST_DIR}/viewgen.py)

function(mapserver_generate_view_methods target)
  cmake_parse_arguments(G "" "" "TABLES" ${ARGN})
  set(out_root ${CMAKE_BINARY_DIR}/generated)
  foreach(t IN LISTS G_TABLES)
    get_filename_component(table ${t} ABSOLUTE)
    get_filename_component(table_dir ${table} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${table_dir})
    get_filename_component(file_name ${table} NAME)
    string(REGEX REPLACE "\\.methods\\.tsv$" "" base ${file_name})
    set(out_dir ${out_root}/${rel})
    # The class names decide the .i outputs, so read them from the table at configure time.
    file(STRINGS ${table} class_rows REGEX "^@class\t")
    set(interfaces)
    foreach(row IN LISTS class_rows)
      string(REGEX REPLACE "^@class\t([A-Za-z_0-9]+).*" "\\1" class ${row})
      if(row MATCHES "\tpart=([A-Za-z_0-9]+)")
        set(class ${class}_${CMAKE_MATCH_1})
      endif()
      list(APPEND interfaces ${out_dir}/${class}_methods.i)
    endforeach()
    set(outputs ${out_dir}/${base}_methods.h ${out_dir}/${base}_methods.cpp ${out_dir}/${base}_methods.py
                ${interfaces})
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND ${Python3_EXECUTABLE} ${MAPSERVER_VIEWGEN} --out ${out_dir} ${table}
      DEPENDS ${table} ${MAPSERVER_VIEWGEN}
      COMMENT "Generating view methods from ${file_name}"
      VERBATIM)
    target_sources(${target} PRIVATE ${out_dir}/${base}_methods.h ${out_dir}/${base}_methods.cpp)
    set_property(GLOBAL APPEND PROPERTY MAPSERVER_VIEW_METHOD_INTERFACES ${interfaces})
    set_property(GLOBAL APPEND PROPERTY MAPSERVER_VIEW_METHOD_ROWS ${out_dir}/${base}_methods.py)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  endforeach()
  target_include_directories(${target} PUBLIC ${out_root})
endfunction()
