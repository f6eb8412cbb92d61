// Filter lists, path splitting and colour packing for the requesters.
#include "platform/DialogText.h"

#include <algorithm>
#include <cmath>

namespace {

// `to` may be several characters or a lone NUL; the reserve is only a lower bound, since each
// replacement can lengthen the text.
String ReplaceAll(const String& text, char16_t from, std::u16string_view to) {
    String out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c == from) {
            out += to;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Empty parts are kept, so n separators always give n+1 parts: "a;;b" gives "a", "" and "b", and
// "" gives one empty part.
std::vector<String> SplitAt(const String& text, char16_t separator) {
    std::vector<String> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == String::npos ? String::npos : end - start));
        if (end == String::npos) return parts;
        start = end + 1;
    }
}

// 0.5 gives lround(127.5) = 128; values outside 0..1 clamp to 0 or 255.
int ColourByte(double component) { return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255)); }

}  // namespace

String FilterListText(const String& filter) {
    if (filter.empty()) return String();
    // A NUL before each pattern list ends the description; "*." starts the first pattern.
    const String patternStart(u"\0*.", 3);
    // "SongData:dat,wav" becomes "SongData\0*.dat,wav" here, then "SongData\0*.dat;*.wav\0" after
    // the comma step and the final NUL.
    String list =
        filter.find(u':') != String::npos ? ReplaceAll(filter, u':', patternStart) : u"Files" + patternStart + filter;
    // Must run before the comma step, whose own ";" would otherwise be turned into NULs; "A:x;B:y"
    // gives "A\0*.x\0B\0*.y\0".
    list = ReplaceAll(list, u';', std::u16string_view(patternStart.data(), 1));
    list = ReplaceAll(list, u',', u";*.");
    list.push_back(u'\0');
    return list;
}

std::vector<FileFilterEntry> FileFiltersOf(const String& filter) {
    String list = FilterListText(filter);
    std::vector<FileFilterEntry> entries;
    if (list.empty()) return entries;
    // Without this, splitting would end in an extra empty part.
    list.pop_back();  // the terminating NUL
    std::vector<String> strings = SplitAt(list, u'\0');
    // Parts alternate name and patterns; an odd last name has no pair and is skipped.
    for (size_t i = 0; i + 1 < strings.size(); i += 2) entries.push_back({strings[i], SplitAt(strings[i + 1], u';')});
    return entries;
}

DialogPath SplitDialogPath(const String& path) {
    DialogPath result;
    size_t slash = path.rfind(u'/');
    if (slash == String::npos) {
        result.fileName = path;
    } else {
        result.folder = slash == 0 ? String(u"/") : path.substr(0, slash);
        result.fileName = path.substr(slash + 1);
    }
    // Counted in UTF-16 units, not characters.
    result.refused = result.fileName.size() > static_cast<size_t>(kMaxDialogFileName);
    return result;
}

String AbsoluteFolder(const String& folder, const String& workingDirectory) {
    if (folder.empty() || folder.front() == u'/') return folder;
    if (workingDirectory.empty() || workingDirectory.back() == u'/') return workingDirectory + folder;
    return workingDirectory + u"/" + folder;
}

// Red is the low byte: (1, 0, 0) gives 0xFF, and (0, 0, 1) gives 0xFF0000.
int PackColour(double red, double green, double blue) {
    return ColourByte(red) | ColourByte(green) << 8 | ColourByte(blue) << 16;
}
