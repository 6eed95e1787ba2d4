/*
 * Rebuilds an English date pattern in Chinese order from the fields found in it, and formats
 * instants with the result.
 */
#include "platform/ui/DateTexts.h"

#include "kit/text/DateFormat.h"
#include "platform/services/Loc.h"

namespace Korvessa::UI {

std::string DatePattern(std::string_view english) {
    if (!Korvessa::Core::Loc::IsChinese()) return std::string(english);
    // Year, month, day and then the time, each with its Chinese unit; no month names.
    const bool year = english.find("yyyy") != std::string_view::npos;
    const bool time = english.find("HH:mm") != std::string_view::npos;
    const bool day = english.find('d') != std::string_view::npos;
    const bool month = english.find("MMM") != std::string_view::npos;
    // A pattern without a month name, such as "HH:mm", stays as it is.
    if (!month) return std::string(english);
    // "d MMM yyyy, HH:mm" becomes "yyyy年M月d日 HH:mm"; "MMM yyyy" becomes "yyyy年M月".
    std::string out;
    if (year) out += "yyyy年";
    out += "M月";
    if (day) out += "d日";
    if (time) out += " HH:mm";
    return out;
}

std::string LocalDateText(int64_t unixMs, std::string_view english) {
    return Kit::Text::FormatLocal(unixMs, DatePattern(english));
}

}  // namespace Korvessa::UI
