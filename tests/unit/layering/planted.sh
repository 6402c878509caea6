#!/usr/bin/env bash
# Each planted include must make the layering check fail; a clean tree must pass it.
set -uo pipefail
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

plant() { # FILE INCLUDE
  mkdir -p "$tree/$(dirname "$1")"
  printf '#include "%s"\n' "$2" >"$tree/$1"
}
expect() { # PASS|FAIL description
  if bash "$check" "$tree" >/dev/null 2>&1; then got=PASS; else got=FAIL; fi
  if [ "$got" != "$1" ]; then
    echo "expected $1 but got $got: $2"
    exit 1
  fi
  rm -rf "${tree:?}"/*
}

plant blocs/A.h "repositories/B.h"; plant views/home/C.cpp "views/base/ScreenStack.h"
plant app/D.cpp "views/shell/MyApp.h"; plant views/shell/E.cpp "views/home/HomeScreen.h"
expect PASS "downward includes"
plant store/A.cpp "models/ContentModel.h";            expect FAIL "store includes models"
plant repositories/A.cpp "blocs/Bloc.h";              expect FAIL "repositories include blocs"
plant blocs/A.h "player/VideoPlayer.h";               expect FAIL "blocs include the player (siblings)"
plant views/widgets/A.cpp "app/Startup.h";            expect FAIL "views include app"
plant views/home/A.cpp "core/ServiceRegistry.h";      expect FAIL "a view includes the service registry"
plant views/contents/A.cpp "views/shell/MyApp.h";     expect FAIL "a screen includes the shell"
plant views/base/A.cpp "views/widgets/Toast.h";       expect FAIL "base includes a widget"
plant core/A.cpp "store/Box.h";                       expect FAIL "core includes store"
echo "planted includes caught"
