# cmake -DCASES=<tests/cases> -DCORPUS=<corpus> -DSEEDS=<out> -P copy_seeds.cmake
# Copies every .ibs, .pkg and .ebd file found under CASES and CORPUS into
# SEEDS, one flat folder, each named after its content (as libFuzzer names
# its inputs), so equal files are kept once. A missing corpus folder is passed
# over.
file(REMOVE_RECURSE ${SEEDS})
file(MAKE_DIRECTORY ${SEEDS})
foreach(root ${CASES} ${CORPUS})
  if(NOT IS_DIRECTORY ${root})
    continue()
  endif()
  file(GLOB_RECURSE inputs ${root}/*)
  foreach(input ${inputs})
    if(NOT input MATCHES "\\.([iI][bB][sS]|[pP][kK][gG]|[eE][bB][dD])$")
      continue()
    endif()
    # A path holding ';' comes apart in a CMake list; its pieces name no file
    # and are passed over.
    if(NOT EXISTS "${input}" OR IS_DIRECTORY "${input}")
      continue()
    endif()
    file(SHA1 "${input}" name)
    configure_file("${input}" "${SEEDS}/${name}" COPYONLY)
  endforeach()
endforeach()
