# Fails when an object of the core was compiled with a header from a folder above its own in
# the layer order. It judges what the compiler read, as Ninja recorded it from the compiler's
# dependency files, not the text of the include lines: a header reached through angle
# brackets, a macro, a line continuation, a symlink or #include_next counts the same. It
# judges every object the build makes from a file of the core, in whatever target, and builds
# them first, so that the record is that of the files as they are now.
#
# Run as: cmake -DCORE_DIR=<src/core> -DBUILD_DIR=<Ninja build folder> -DNINJA=<ninja>
#               [-DHEADER_UNITS=<folder>] -P CoreLayers.cmake
# HEADER_UNITS is the folder of the generated files that stand for one header each
# (<folder>/store/Foo.h.cpp includes store/Foo.h), so that a header is judged by its own
# folder even where only a higher layer includes it.

# The layer order, bottom first. A file includes only from its own folder and the entries
# before its own. Folders written in one entry share a rank: neither includes the other.
# A folder not (yet) in the tree is simply not checked.
set(layers
  store
  job
  calc/common
  calc/elements
  calc/jobrows
  calc/airflow
  calc/rollup
  shell
  setup
  editors
  reports
  tools
  exchange)

# The rank of the entry holding a path below the core folder (-1 for none), and the folder
# itself.
function(layer_of path rank_out folder_out)
  set(rank -1)
  set(folder "")
  set(index 0)
  foreach(entry IN LISTS layers)
    string(REPLACE " " ";" folders "${entry}")
    foreach(candidate IN LISTS folders)
      string(LENGTH "${candidate}/" n)
      string(SUBSTRING "${path}" 0 ${n} head)
      if(head STREQUAL "${candidate}/")
        set(rank ${index})
        set(folder "${candidate}")
      endif()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${rank_out} ${rank} PARENT_SCOPE)
  set(${folder_out} "${folder}" PARENT_SCOPE)
endfunction()

# The part of an absolute path below a folder, or nothing when it lies elsewhere.
function(below path folder out)
  string(LENGTH "${folder}/" n)
  string(SUBSTRING "${path}" 0 ${n} head)
  if(head STREQUAL "${folder}/")
    string(SUBSTRING "${path}" ${n} -1 rest)
    set(${out} "${rest}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

foreach(required CORE_DIR BUILD_DIR NINJA)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "nothing was checked: ${required} not given")
  endif()
endforeach()
get_filename_component(CORE_DIR "${CORE_DIR}" ABSOLUTE)
if(NOT IS_DIRECTORY "${CORE_DIR}")
  message(FATAL_ERROR "no core folder at '${CORE_DIR}'")
endif()
# The core folder as written (for the objects' own paths, symlinks kept) and as it really is
# (for the headers read, symlinks resolved).
file(REAL_PATH "${CORE_DIR}" core_real)
file(REAL_PATH "${CORE_DIR}/.." project_real)
if(DEFINED HEADER_UNITS AND NOT HEADER_UNITS STREQUAL "")
  get_filename_component(HEADER_UNITS "${HEADER_UNITS}" ABSOLUTE)
endif()

set(faults "")

# Every source of the core sits in a layer.
set(patterns "")
foreach(kind h hh hpp hxx inl ipp tpp txx c cc cpp cxx)
  list(APPEND patterns "${CORE_DIR}/*.${kind}")
endforeach()
file(GLOB_RECURSE files RELATIVE "${CORE_DIR}" ${patterns})
foreach(file IN LISTS files)
  layer_of("${file}" rank folder)
  if(rank EQUAL -1)
    list(APPEND faults "${file}: in no layer")
  endif()
endforeach()

# The objects to judge: every object the build makes from a file of the tree or from a
# header's unit, whatever target compiles it (a source may be compiled into more targets than
# one, each with its own include path), as Ninja's compilation database lists them.
execute_process(COMMAND "${NINJA}" -C "${BUILD_DIR}" -t compdb
  OUTPUT_VARIABLE compdb ERROR_VARIABLE compdb_error RESULT_VARIABLE compdb_result)
if(NOT compdb_result EQUAL 0)
  message(FATAL_ERROR "nothing was checked: ninja could not list the build's compilations: ${compdb_error}")
endif()
string(REPLACE ";" "," compdb "${compdb}")
string(REGEX MATCHALL
  "\"directory\": \"[^\n]*\n *\"command\": \"[^\n]*\n *\"file\": \"[^\n]*\n *\"output\": \"[^\n]*"
  entries "${compdb}")
set(targets "")
set(forced "")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "\"directory\": \"([^\n]*)\",\n.*\"command\": \"([^\n]*)\",\n.*\"file\": \"([^\n]*)\",\n.*\"output\": \"([^\n]*)\"$")
    continue()
  endif()
  set(directory "${CMAKE_MATCH_1}")
  set(command "${CMAKE_MATCH_2}")
  set(source "${CMAKE_MATCH_3}")
  set(output "${CMAKE_MATCH_4}")
  if(NOT output MATCHES "\\.(o|obj)$")
    continue()  # not a compilation (a generated source, a link, a precompiled header)
  endif()
  if(NOT IS_ABSOLUTE "${source}")
    set(source "${directory}/${source}")
  endif()
  cmake_path(NORMAL_PATH source)
  below("${source}" "${CORE_DIR}" own)
  if(own STREQUAL "" AND NOT "${HEADER_UNITS}" STREQUAL "")
    below("${source}" "${HEADER_UNITS}" own)
  endif()
  if(own STREQUAL "")
    continue()
  endif()
  if(IS_ABSOLUTE "${output}")
    file(RELATIVE_PATH output "${BUILD_DIR}" "${output}")
  endif()
  list(APPEND targets "${output}")
  # A precompiled header stands in the compiler's dependency file for nothing of what it holds.
  if(command MATCHES "(^| )(-include-pch|[-/]Yu)")
    list(APPEND forced "${own}|")
  endif()
  string(REGEX MATCHALL "(^| )-include +[^ ]+" includes "${command}")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "^ *-include +" "" include "${include}")
    if(NOT IS_ABSOLUTE "${include}")
      set(include "${directory}/${include}")
    endif()
    list(APPEND forced "${own}|${include}")
  endforeach()
endforeach()
if(NOT targets)
  message(FATAL_ERROR "nothing was checked: the build compiles no file under '${CORE_DIR}'")
endif()

# Built first: Ninja keeps the record of an object's last build, which says nothing of an
# include added since.
execute_process(COMMAND "${NINJA}" -C "${BUILD_DIR}" ${targets}
  OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output RESULT_VARIABLE build_result)
if(NOT build_result EQUAL 0)
  message(FATAL_ERROR "nothing was checked: the build of the compiled files failed:\n${build_output}")
endif()

foreach(use IN LISTS forced)
  string(REPLACE "|" ";" use "${use}")
  list(GET use 0 own)
  list(GET use 1 header)
  if(header STREQUAL "" OR EXISTS "${header}.gch" OR EXISTS "${header}.pch")
    layer_of("${own}" own_rank own_folder)
    list(APPEND faults "${own} (${own_folder}) is compiled with a precompiled header, of which the compiler names nothing in its dependency file")
  endif()
endforeach()

# Read without writing (-n): Ninja would otherwise compact its logs, which other checks of
# the same build may be reading.
execute_process(COMMAND "${NINJA}" -n -C "${BUILD_DIR}" -t deps ${targets}
  OUTPUT_VARIABLE deps_output ERROR_VARIABLE deps_error RESULT_VARIABLE deps_result)
if(NOT deps_result EQUAL 0)
  message(FATAL_ERROR "nothing was checked: ninja could not read the dependencies: ${deps_error}")
endif()

# One record per object: a line "object: #deps N, ..." (or "object: deps not found"), then
# one indented line per file read, the source first, then a blank line. The system's headers,
# most of every record, are dropped unread, unless the project lies among them.
string(FIND "${project_real}/" "/usr/" system_at)
if(NOT system_at EQUAL 0)
  string(REGEX REPLACE "\n    /usr/[^\n]*" "" deps_output "${deps_output}")
endif()
string(REPLACE ";" "\\;" deps_output "${deps_output}")
string(REPLACE "\n" ";" lines "${deps_output}")
set(judged 0)
set(unread "")
set(own "")
set(own_rank -1)
set(own_folder "")
set(first FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*): deps not found")
    list(APPEND unread "${CMAKE_MATCH_1}")
    set(own "")
    continue()
  elseif(line MATCHES "^[^ ].*: #deps")
    set(own "")
    set(first TRUE)
    continue()
  elseif(NOT line MATCHES "^    (.+)$")
    continue()
  endif()
  set(read "${CMAKE_MATCH_1}")
  if(NOT IS_ABSOLUTE "${read}")
    set(read "${BUILD_DIR}/${read}")
  endif()
  if(first)
    # The object's own file: a source of the core, or a unit standing for one header.
    set(first FALSE)
    cmake_path(NORMAL_PATH read)
    below("${read}" "${CORE_DIR}" own)
    if(own STREQUAL "" AND NOT "${HEADER_UNITS}" STREQUAL "")
      below("${read}" "${HEADER_UNITS}" unit)
      if(unit MATCHES "^(.+)\\.cpp$")
        set(own "${CMAKE_MATCH_1}")
      endif()
    endif()
    if(own STREQUAL "")
      continue()  # generated code (the meta-object compiler's) belongs to no layer
    endif()
    layer_of("${own}" own_rank own_folder)
    math(EXPR judged "${judged} + 1")
    if(own_rank EQUAL -1)
      set(own "")
    endif()
    continue()
  endif()
  if(own STREQUAL "")
    continue()
  endif()
  file(REAL_PATH "${read}" real)
  below("${real}" "${core_real}" theirs)
  if(theirs STREQUAL "")
    below("${real}" "${project_real}" outside)
    if(NOT outside STREQUAL "")
      list(APPEND faults "${own} (${own_folder}) includes ${outside}, outside the core")
    endif()
    continue()
  endif()
  layer_of("${theirs}" their_rank their_folder)
  if(their_rank GREATER own_rank OR (their_rank EQUAL own_rank AND NOT their_folder STREQUAL own_folder))
    list(APPEND faults "${own} (${own_folder}) includes ${theirs} (${their_folder})")
  endif()
endforeach()

foreach(object IN LISTS unread)
  list(APPEND faults "${object}: no dependencies recorded (its compilation writes no dependency file)")
endforeach()
if(judged EQUAL 0)
  message(FATAL_ERROR "nothing was checked: no dependency of a file under '${CORE_DIR}' was read")
endif()
if(faults)
  list(REMOVE_DUPLICATES faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes that run upward or cannot be judged:\n  ${text}")
endif()
message(STATUS "${judged} compiled files, every header they read lies in their layer or below")
