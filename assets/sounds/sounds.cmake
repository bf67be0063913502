# Sounds: every sound in sounds.list is rendered from its recipe by the
# vorms_synth tool (tools/synth/) into Resources/Sounds/. An MP3 track is
# rendered to a WAV in the build folder first and encoded with lame. Each output depends on
# its recipe, the files the recipe includes and the synth itself, so only what
# changed is rendered again.
find_program(LAME_EXECUTABLE lame REQUIRED)

set(VORMS_SOUND_DIR ${VORMS_RESOURCE_DIR}/Sounds)
set(VORMS_SOUND_WORK ${CMAKE_BINARY_DIR}/sounds-work)
set(VORMS_SOUND_OUTPUTS)

# vorms_sound(<recipe> <output file name> [files the recipe includes...])
function(vorms_sound recipe output)
  set(src ${CMAKE_CURRENT_LIST_DIR}/${recipe})
  set(deps ${src} vorms_synth)
  foreach(inc ${ARGN})
    list(APPEND deps ${CMAKE_CURRENT_LIST_DIR}/${inc})
  endforeach()
  set(out ${VORMS_SOUND_DIR}/${output})
  get_filename_component(ext ${output} LAST_EXT)
  if(ext STREQUAL ".mp3")
    get_filename_component(stem ${output} NAME_WE)
    set(wav ${VORMS_SOUND_WORK}/${stem}.wav)
    add_custom_command(
      OUTPUT ${out}
      BYPRODUCTS ${wav}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VORMS_SOUND_DIR} ${VORMS_SOUND_WORK}
      COMMAND $<TARGET_FILE:vorms_synth> ${src} ${wav}
      # Constant 192 kbit/s; lame's info frame records its start delay and end
      # padding so that players which honour it can loop without a gap.
      COMMAND ${LAME_EXECUTABLE} --quiet -q 2 -b 192 ${wav} ${out}
      DEPENDS ${deps}
      COMMENT "Rendering sound ${output}"
      VERBATIM)
  else()
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VORMS_SOUND_DIR}
      COMMAND $<TARGET_FILE:vorms_synth> ${src} ${out}
      DEPENDS ${deps}
      COMMENT "Rendering sound ${output}"
      VERBATIM)
  endif()
  set(VORMS_SOUND_OUTPUTS ${VORMS_SOUND_OUTPUTS} ${out} PARENT_SCOPE)
endfunction()

# One sound per line of sounds.list: file, recipe, shortest, longest, kind,
# ending, then the files the recipe includes; a # starts a comment.
set(VORMS_SOUND_LIST ${CMAKE_CURRENT_LIST_DIR}/sounds.list)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORMS_SOUND_LIST})
file(STRINGS ${VORMS_SOUND_LIST} sound_lines)
foreach(line IN LISTS sound_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields field_count)
  if(field_count LESS 6)
    message(FATAL_ERROR "${VORMS_SOUND_LIST}: \"${line}\" needs a file, a recipe, two lengths, a kind and an ending")
  endif()
  list(GET fields 0 output)
  list(GET fields 1 recipe)
  set(includes)
  if(field_count GREATER 6)
    list(SUBLIST fields 6 -1 includes)
  endif()
  vorms_sound(${recipe} ${output} ${includes})
endforeach()

add_custom_target(sounds ALL DEPENDS ${VORMS_SOUND_OUTPUTS})
