#include "text/TextLines.h"

#include <algorithm>
#include <cstring>

// memchr finds each kind of line end many bytes at a time, and each is searched again only once
// the split has passed it: a scan of our own tests every character against both ends.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    const char* const end = text.data() + text.size();
    const auto next = [end](const char* from, char lineEnd) {
        const void* found = from == end ? nullptr : std::memchr(from, lineEnd, static_cast<std::size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* start = text.data();
    const char* cr = next(start, '\r');
    const char* lf = next(start, '\n');
    while (start != end) {
        const char* const stop = std::min(cr, lf);
        lines.emplace_back(start, static_cast<std::size_t>(stop - start));
        if (stop == end) break;
        start = stop + 1;
        if (*stop == '\r' && start != end && *start == '\n') ++start;
        if (cr < start) cr = next(start, '\r');
        if (lf < start) lf = next(start, '\n');
    }
    return lines;
}
