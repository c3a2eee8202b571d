/*
 * Collects the items that apply into a list and then joins them, so a separator stands only
 * between two items and no flags set gives an empty text.
 */
#include "screens/StationAlerts.h"

#include <vector>

namespace Lumedra {

std::string alertText(const StationAlerts& a) {
    std::vector<std::string> parts;
    if (a.saveFailing) parts.emplace_back("保存エラー");
    if (a.journalFailing) parts.emplace_back("記録エラー");
    if (a.whiteMissing && a.darkMissing)
        parts.emplace_back("白・暗基準なし");
    else if (a.whiteMissing)
        parts.emplace_back("白基準なし");
    else if (a.darkMissing)
        parts.emplace_back("暗基準なし");
    // A missing formula hides a differing one, so at most one formula item shows.
    if (a.formulaMissing)
        parts.emplace_back("検量式なし");
    else if (a.formulaDiffers)
        parts.emplace_back("検量式と処理条件が違います");
    if (!a.notice.empty()) parts.push_back(a.notice);

    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += "　";  // an ideographic space between the items
        text += part;
    }
    return text;
}

}  // namespace Lumedra
