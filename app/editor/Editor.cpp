// Pattern editing input.
#include "app/editor/Editor.h"

void EditorUpdate() {}

void ResetEditorState() {}
