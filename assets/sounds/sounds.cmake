# Sounds: every recipe in this folder is rendered by the vorms_synth tool
# (tools/synth/) into Resources/Sounds/. The two MP3 tracks are rendered to a
# WAV in the build folder first and encoded with lame. Each output depends on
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

vorms_sound(menu_loop.sound    MainMenu-Loop.mp3)
vorms_sound(battle_intro.sound BattleMusic-Intro.mp3 battle_kit.inc)
vorms_sound(battle_loop.sound  BattleMusic-Loop.wav  battle_kit.inc)
vorms_sound(star.sound         StarMode-Music.wav)
vorms_sound(health.sound       Health-SFX.wav)
vorms_sound(springboost.sound  SpringBoost-SFX.wav)
vorms_sound(speedup.sound      SpeedUp-SFX.wav)
vorms_sound(hit.sound          hitsound.wav)
vorms_sound(explosion.sound    explosion.wav)

add_custom_target(sounds ALL DEPENDS ${VORMS_SOUND_OUTPUTS})
