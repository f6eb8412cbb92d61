// Font loading and text drawing.
#include "app/screen/Font.h"

std::shared_ptr<c_Font> LoadCellFont(const String&, bool) { return nullptr; }

void SetFont(std::shared_ptr<c_Font>) {}

void DrawText(std::u16string_view, int, int) {}
