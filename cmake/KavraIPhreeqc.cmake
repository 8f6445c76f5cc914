# kavra_import_iphreeqc(<target> <option>): the IPhreeqc installed under the prefix held by the
# cache variable <option> (header include/IPhreeqc.hpp, library lib/libIPhreeqc), as the imported
# library <target>. A prefix without them stops the configuration.
function(kavra_import_iphreeqc target option)
  set(prefix "${${option}}")
  find_path(${option}_INCLUDE_DIR IPhreeqc.hpp PATHS ${prefix}/include NO_DEFAULT_PATH)
  find_library(${option}_LIBRARY NAMES IPhreeqc PATHS ${prefix}/lib NO_DEFAULT_PATH)
  if(NOT ${option}_INCLUDE_DIR OR NOT ${option}_LIBRARY)
    message(FATAL_ERROR "${option}=${prefix} holds no include/IPhreeqc.hpp and lib/libIPhreeqc")
  endif()
  add_library(${target} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${${option}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${${option}_INCLUDE_DIR})
endfunction()
