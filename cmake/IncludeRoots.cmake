# Each library exports only its own folder of src/ as an include root: a
# folder of the build tree that holds a link to it and nothing else. A header
# of another layer is then found only through a library linked on purpose;
# anything else fails to compile, not only to link.
set(ZORVET_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include-roots)

# zorvet_include_root(target folder [root_name PRIVATE]) gives a library's
# own code alone a root under another name.
function(zorvet_include_root target folder)
  set(root_name ${folder})
  set(scope PUBLIC)
  if(ARGC GREATER 2)
    set(root_name ${ARGV2})
    set(scope ${ARGV3})
  endif()
  set(root ${ZORVET_INCLUDE_ROOTS}/${root_name})
  file(MAKE_DIRECTORY ${root})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# The generated headers of a folder ("core/version.hpp"), in a root of their
# own beside the folder's.
function(zorvet_generated_root target folder)
  target_include_directories(${target} PUBLIC ${PROJECT_BINARY_DIR}/generated/${folder})
endfunction()

# A root holding links to the listed files of a folder alone (paths relative
# to src/<folder>), for a library made of part of a folder: its code sees
# that part and nothing else of the folder. Made afresh at each configure, so
# a file taken off the list is gone from the root too.
function(zorvet_include_files target root_name folder)
  set(root ${ZORVET_INCLUDE_ROOTS}/${root_name})
  file(REMOVE_RECURSE ${root})
  foreach(file ${ARGN})
    get_filename_component(dir ${root}/${folder}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder}/${file} ${root}/${folder}/${file} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
