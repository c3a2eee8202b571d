/*
 * Supplies the family list that screenFont() passes to QFont::setFamilies, ordered by preference
 * and chosen at compile time through _WIN32.
 */
#include "screens/QtScreenFonts.h"

namespace Lumedra {

QStringList screenFontFamilies() {
#ifdef _WIN32
    return {QStringLiteral("Meiryo UI"), QStringLiteral("Yu Gothic UI"), QStringLiteral("MS UI Gothic"),
            QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")};
#else
    return {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Meiryo UI"), QStringLiteral("MS UI Gothic")};
#endif
}

}  // namespace Lumedra
