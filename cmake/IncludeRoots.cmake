# Each library exports only its own folder of src/ as an include root: a
# folder of the build tree that holds a link to it and nothing else. A header
# of another layer is then found only through a library linked on purpose;
# anything else fails to compile, not only to link.
set(ZORVET_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include-roots)

function(zorvet_include_root target folder)
  set(root ${ZORVET_INCLUDE_ROOTS}/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# The generated headers of a folder ("core/version.hpp"), in a root of their
# own beside the folder's.
function(zorvet_generated_root target folder)
  target_include_directories(${target} PUBLIC ${PROJECT_BINARY_DIR}/generated/${folder})
endfunction()
