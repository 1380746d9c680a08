#!/usr/bin/env bash
# Runs scripts/check-includes on small temporary trees, each with one include
# that keeps or breaks the floors, and checks its verdict.
# Usage: check-includes-test.sh [path to check-includes]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=${1:-$here/../../scripts/check-includes}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Every tree starts from this: one header on each floor, each including
# the one below, and a test that includes the top.
base_files=(
  'platform/mfc/Base.h=#pragma once'
  'platform/gdi/Device.h=#pragma once\n#include <QImage>'
  'platform/gdi/DC.h=#pragma once\n#include "platform/mfc/Base.h"'
  'platform/gdi/DC.cpp=#include "platform/gdi/DC.h"\n#include "platform/gdi/Device.h"\n#include <QPainter>'
  'platform/storage/Read.cpp=#include <gsf/gsf-infile.h>'
  'resources/Resource.h=#pragma once\n#include "platform/mfc/Base.h"'
  'app/settings/Preferences.h=#pragma once\n#include "resources/Resource.h"'
  'app/services/Shell.h=#pragma once\n#include "app/settings/Preferences.h"'
  'view/draw/Draw.h=#pragma once\n#include "app/services/Shell.h"\n#include "platform/gdi/DC.h"'
  'view/pages/Page.h=#pragma once\n#include "view/draw/Draw.h"'
  'model/Part.h=#pragma once\n#include "view/pages/Page.h"'
  'sheet/Sheet.h=#pragma once\n#include "model/Part.h"'
  'document/PardoDoc.h=#pragma once\n#include "sheet/Sheet.h"'
  'app/controls/Combo.h=#pragma once\n#include "document/PardoDoc.h"'
  'view/PardoView.h=#pragma once\n#include "app/controls/Combo.h"'
  'automation/Application.h=#pragma once\n#include "app/controls/Combo.h"'
  'app/MainFrame.h=#pragma once\n#include "view/PardoView.h"\n#include "automation/Application.h"'
  'tests/app/FrameTest.cpp=#include "app/MainFrame.h"\n#include <gtest/gtest.h>'
)

# name | expected verdict | a fragment of the report | files added to the tree
cases=(
  'the base tree keeps the floors|pass||'
  'settings and draw share a floor|pass||app/settings/Colors.h=#include "view/draw/Draw.h"'
  'the application includes the editing view|pass||app/Frame.cpp=#include "view/PardoView.h"'
  'an allowed protocol include in a source|pass||model/SymbolPart.cpp=#include "sheet/Sheet.h"'
  'a test may include any floor|pass||tests/model/PartTest.cpp=#include "document/PardoDoc.h"'
  'a commented include is no include|pass||model/Note.h=// #include "sheet/Sheet.h"'
  'a model header includes a sheet|fail|model/Shape.h:2: includes sheet/Sheet.h|model/Shape.h=#pragma once\n#include "sheet/Sheet.h"'
  'an allowed pair from a header|fail|model/SymbolPart.h:1: includes sheet/Sheet.h|model/SymbolPart.h=#include "sheet/Sheet.h"'
  'an allowed header from another source|fail|model/Other.cpp:1: includes sheet/Sheet.h|model/Other.cpp=#include "sheet/Sheet.h"'
  'resources include the settings|fail|resources/Strings.cpp:1: includes app/settings/Preferences.h|resources/Strings.cpp=#include "app/settings/Preferences.h"'
  'platform includes resources|fail|platform/ui/Menu.cpp:1: includes resources/Resource.h|platform/ui/Menu.cpp=#include "resources/Resource.h"'
  'a page target includes the editing view|fail|view/pages/Pins.h:1: includes view/PardoView.h|view/pages/Pins.h=#include "view/PardoView.h"'
  'the draw context includes the model|fail|view/draw/Batch.cpp:1: includes model/Part.h|view/draw/Batch.cpp=#include "model/Part.h"'
  'a settings file includes the application|fail|app/settings/Log.cpp:1: includes app/MainFrame.h|app/settings/Log.cpp=#include "app/MainFrame.h"'
  'the document includes the editing view|fail|document/Doc.cpp:1: includes view/PardoView.h|document/Doc.cpp=#include "view/PardoView.h"'
  'a control includes the editing view|fail|app/controls/List.cpp:1: includes view/PardoView.h|app/controls/List.cpp=#include "view/PardoView.h"'
  'the editing view includes the application|fail|view/Zoom.cpp:1: includes app/MainFrame.h|view/Zoom.cpp=#include "app/MainFrame.h"'
  'an automation object includes the application|fail|automation/Doc.cpp:1: includes app/MainFrame.h|automation/Doc.cpp=#include "app/MainFrame.h"'
  'a view subfolder counts with the view|fail|view/tools/Tool.cpp:1: includes app/MainFrame.h|view/tools/Tool.cpp=#include "app/MainFrame.h"'
  'an include found beside the file|fail|sheet/Wire.h:1: includes document/PardoDoc.h|sheet/Wire.h=#include "../document/PardoDoc.h"'
  'an include in angle brackets|fail|sheet/Bus.h:1: includes document/PardoDoc.h|sheet/Bus.h=#include <document/PardoDoc.h>'
  'the model includes Qt|fail|model/Text.cpp: reaches a Qt or libgsf header|model/Text.cpp=#include <QString>'
  'the model includes Qt by module path|fail|reaches a Qt or libgsf header|model/Font.cpp=#include <QtGui/QFont>'
  'a sheet includes libgsf|fail|sheet/Store.cpp: reaches a Qt or libgsf header|sheet/Store.cpp=#include <gsf/gsf-output.h>'
  'a test includes Qt|fail|tests/platform/gdi/PixelTest.cpp: reaches a Qt or libgsf header|tests/platform/gdi/PixelTest.cpp=#include <QImage>'
  'a benchmark includes GLib|fail|bench/store_bench.cpp: reaches|bench/store_bench.cpp=#include <glib.h>'
  'a private platform header reached from the model|fail|model/Raster.cpp:1 -> platform/gdi/Device.h:2 <QImage>|model/Raster.cpp=#include "platform/gdi/Device.h"'
  'Qt two headers down from a fuzz target|fail|fuzz/draw_fuzz.cpp:1 -> platform/gdi/Leak.h:1 -> platform/gdi/Device.h:2 <QImage>|platform/gdi/Leak.h=#include "platform/gdi/Device.h"|fuzz/draw_fuzz.cpp=#include "platform/gdi/Leak.h"'
)

write() {  # root, "path=content"
  local path=${2%%=*} content=${2#*=}
  mkdir -p "$1/$(dirname "$path")"
  printf '%b\n' "$content" >"$1/$path"
}

failures=0
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r -a fields <<<"$c"
  name=${fields[0]} expect=${fields[1]} fragment=${fields[2]}
  n=$((n + 1))
  root="$scratch/$n"
  for f in "${base_files[@]}"; do write "$root" "$f"; done
  for f in "${fields[@]:3}"; do [ -n "$f" ] && write "$root" "$f"; done
  report=$(python3 "$check" "$root" 2>&1)
  rc=$?
  verdict=pass
  [ $rc -ne 0 ] && verdict=fail
  if [ "$verdict" != "$expect" ]; then
    echo "FAIL: $name: expected $expect, got $verdict (exit $rc)"
    echo "$report" | sed 's/^/    /'
    failures=$((failures + 1))
  elif [ -n "$fragment" ] && [[ "$report" != *"$fragment"* ]]; then
    echo "FAIL: $name: the report does not name '$fragment'"
    echo "$report" | sed 's/^/    /'
    failures=$((failures + 1))
  elif [ "$expect" = fail ] && [ "$(echo "$report" | grep -c ': \(includes\|reaches\)')" -ne 1 ]; then
    echo "FAIL: $name: expected exactly one finding"
    echo "$report" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done

# The real tree must pass as it stands.
if ! python3 "$check" "$here/../.."; then
  echo "FAIL: the tree itself breaks the floors"
  failures=$((failures + 1))
fi

echo "$n cases, $failures failed"
[ $failures -eq 0 ]
