#!/usr/bin/env bash
# Each planted include must make the layering check fail; a clean tree must pass it.
set -uo pipefail
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree" "$tree.err"' EXIT

plant() { # FILE INCLUDE
  mkdir -p "$tree/$(dirname "$1")"
  printf '#include "%s"\n' "$2" >"$tree/$1"
}
write() { # FILE LINE: a raw source line
  mkdir -p "$tree/$(dirname "$1")"
  printf '%s\n' "$2" >>"$tree/$1"
}
expect() { # PASS|FAIL description
  if bash "$check" "$tree" >/dev/null 2>"$tree.err"; then got=PASS; else got=FAIL; fi
  if [ "$got" != "$1" ]; then
    echo "expected $1 but got $got: $2"; cat "$tree.err"
    exit 1
  fi
  rm -rf "${tree:?}"/*
}

plant blocs/A.h "repositories/B.h"; plant views/home/C.cpp "views/base/ScreenStack.h"
plant app/D.cpp "views/shell/MyApp.h"; plant views/shell/E.cpp "views/home/HomeScreen.h"
plant views/setting/F.cpp "store/Settings.h"; plant app/G.cpp "store/StorageRepository.h"
write views/shell/H.cpp "auto *app = QCoreApplication::instance();"
write repositories/I.cpp "AppValues::instance().apiUrl;"
expect PASS "downward includes, settings in a view, Qt's application object, a side door below the views"
plant store/A.cpp "models/ContentModel.h";            expect FAIL "store includes models"
plant repositories/A.cpp "blocs/Bloc.h";              expect FAIL "repositories include blocs"
plant blocs/A.h "player/VideoPlayer.h";               expect FAIL "blocs include the player (siblings)"
plant views/widgets/A.cpp "app/Startup.h";            expect FAIL "views include app"
plant views/home/A.cpp "core/ServiceRegistry.h";      expect FAIL "a view includes the service registry"
plant views/contents/A.cpp "views/shell/MyApp.h";     expect FAIL "a screen includes the shell"
plant views/base/A.cpp "views/widgets/Toast.h";       expect FAIL "base includes a widget"
plant views/channels/A.cpp "views/widgets/Toast.h"; plant views/search/B.cpp "views/images/ImageCache.h"
plant views/detail/C.h "views/theme/AppFonts.h"; plant views/home/D.cpp "views/platform/Platform.h"
plant views/shell/E.cpp "views/channels/ChannelsScreen.h"; plant views/widgets/F.cpp "views/images/ImageCache.h"
expect PASS "screen folders include the shared folders, the shell includes screens"
plant views/channels/A.cpp "views/contents/CategoryItem.h"; expect FAIL "a screen folder includes another screen folder"
plant views/search/A.h "views/detail/HorizontalRow.h";      expect FAIL "a screen header includes another screen folder"
plant views/widgets/A.cpp "views/player/SeekBar.h";         expect FAIL "a shared widget includes a screen folder"
plant core/A.cpp "store/Box.h";                       expect FAIL "core includes store"
plant views/setting/A.cpp "store/StorageRepository.h"; expect FAIL "a view includes the store's repository"
plant views/shell/A.h "store/StorageKeys.h";           expect FAIL "a view includes the key catalogue"
write views/home/A.cpp "const QString v = AppValues::instance().appVersion;"
expect FAIL "a view reads the application values through instance()"
write views/widgets/A.cpp "  return ViewServices::instance ().lockCode();"
expect FAIL "a view reaches the view hooks through instance()"
write views/base/A.h "auto &r = core::ServiceRegistry::instance();"
expect FAIL "a view reaches the service registry through instance()"
write views/detail/A.cpp "ImageCache::instance().load(url, size, this, done);"
expect FAIL "a view reaches the image cache through instance()"
write player/VideoView.cpp '#include <mpv/render_gl.h>'; write player/VideoView.cpp '    mpv_render_context_free(m_render);'
write player/VideoPlayer.cpp '#include <mpv/client.h>'; write player/VideoPlayer.cpp '    mpv_set_property_string(m_mpv, "pause", "yes");'
expect PASS "the player and the render context use libmpv"
write views/player/A.cpp '#include <mpv/client.h>';                         expect FAIL "a view includes libmpv"
write player/VideoView.cpp '    mpv_set_property_string(mpv, "sub-color", "#FFFFFFFF");'
expect FAIL "the video view sets an mpv property itself"
write player/PlaybackService.cpp '    mpv_command_async(handle, 0, args);';         expect FAIL "the playback service calls libmpv"
write player/VideoView.cpp '#include <mpv/client.h>';                         expect FAIL "the render context includes the client API"
echo "planted includes caught"
