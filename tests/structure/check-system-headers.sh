#!/usr/bin/env bash
# Fails when a header of GLFW, OpenGL, OpenAL or GTK is included outside devices/: the application and the
# platform seams reach the machine only through the device interfaces.
# Usage: check-system-headers.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if grep -rnE '#include <(GL|GLFW|AL|gtk|gdk|glib)[/.-]' app platform main tools; then
  echo "GLFW, OpenGL, OpenAL and GTK headers belong in devices/ only."
  exit 1
fi
echo "GLFW, OpenGL, OpenAL and GTK headers appear only in devices/"
