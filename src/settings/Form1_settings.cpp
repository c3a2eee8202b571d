#include "core/Form1.h"

namespace Lumedra {

void Form1::SettingIniRead() { }
bool Form1::SettingIniCheck() { return false; }
void Form1::SettingIniWrite() { }
void Form1::LanguageIniRead() { }
void Form1::installEntryFilters() { }

}  // namespace Lumedra
