# Our DOS players and the 8086 test programs are NASM sources assembled to flat binaries at
# build time; their bytes reach C++ as a generated source.
#
#   assemble_dos_binary(NAME SOURCE SYMBOL [INCLUDES file...])
#
# assembles SOURCE (nasm -f bin) to NAME.bin in the current binary folder and writes
# NAME_bytes.cpp there, which defines `std::span<const uint8_t> SYMBOL()` (SYMBOL may carry
# its namespace, e.g. dos::ViewerCode). The variable NAME_SOURCE names that file for
# target_sources; INCLUDES are the files the source %includes, so editing them re-assembles.
# NASM is a native tool, so a cross build (the web player) assembles the same bytes.
find_program(NASM_EXECUTABLE nasm REQUIRED)

function(assemble_dos_binary name source symbol)
  cmake_parse_arguments(ARG "" "" "INCLUDES" ${ARGN})
  get_filename_component(source_path ${source} ABSOLUTE)
  get_filename_component(source_dir ${source_path} DIRECTORY)
  set(binary ${CMAKE_CURRENT_BINARY_DIR}/${name}.bin)
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${name}.lst)
  set(bytes_source ${CMAKE_CURRENT_BINARY_DIR}/${name}_bytes.cpp)
  add_custom_command(OUTPUT ${binary}
    COMMAND ${NASM_EXECUTABLE} -f bin -w+all -i ${source_dir}/ -i ${CMAKE_CURRENT_BINARY_DIR}/
            -o ${binary} -l ${listing} ${source_path}
    DEPENDS ${source_path} ${ARG_INCLUDES}
    COMMENT "Assembling ${name} (8086)")
  add_custom_command(OUTPUT ${bytes_source}
    COMMAND ${CMAKE_COMMAND} -DBINARY=${binary} -DOUTPUT=${bytes_source} -DSYMBOL=${symbol}
            -P ${DOS_BINARY_EMBED_SCRIPT}
    DEPENDS ${binary} ${DOS_BINARY_EMBED_SCRIPT}
    COMMENT "Embedding ${name}.bin")
  set(${name}_SOURCE ${bytes_source} PARENT_SCOPE)
endfunction()

set(DOS_BINARY_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_bytes.cmake)
