# Third-party libraries, all from Debian packages, behind dep:: names.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(korvessa_pkg name)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET ${ARGN})
  add_library(dep::${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(dep::${name} INTERFACE PkgConfig::${name})
endfunction()

korvessa_pkg(sdl sdl2)
korvessa_pkg(gles glesv2 egl)
korvessa_pkg(freetype freetype2)
korvessa_pkg(harfbuzz harfbuzz)
korvessa_pkg(fontconfig fontconfig)
korvessa_pkg(curl libcurl)
korvessa_pkg(sqlite sqlite3)
korvessa_pkg(secret libsecret-1)
# AES-GCM for the secret file when no Secret Service answers.
korvessa_pkg(crypto libcrypto)
korvessa_pkg(pugixml pugixml)
korvessa_pkg(vorbis vorbisfile)
korvessa_pkg(mpg123 libmpg123)
korvessa_pkg(qrencode libqrencode)
korvessa_pkg(tinygltf tinygltf)
# Pictures: the hardened, continuously fuzzed decoders (outside bytes reach them).
korvessa_pkg(png libpng16)
korvessa_pkg(jpeg libjpeg)

find_package(nlohmann_json 3 REQUIRED)
add_library(dep::json INTERFACE IMPORTED GLOBAL)
target_link_libraries(dep::json INTERFACE nlohmann_json::nlohmann_json)


if(KORVESSA_TESTS)
  find_package(GTest REQUIRED)
  korvessa_pkg(httplib cpp-httplib)
  # Encoders used only by the audio decoder tests, to make their Ogg Vorbis and MPEG inputs.
  korvessa_pkg(vorbisenc vorbisenc vorbis ogg)
  korvessa_pkg(lame lame)
endif()
if(KORVESSA_BENCH)
  find_package(benchmark REQUIRED)
endif()
